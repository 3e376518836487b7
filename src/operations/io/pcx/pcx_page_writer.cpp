/*
 * Encodes the context's bitmap as one PCX picture: header, scan lines and, for palette output, a
 * trailer with the colours. The output kind is chosen once and steers the header, the conversion
 * of the pixels and the trailer, so these have to agree. Each row is laid out as padded planes in
 * a reused buffer, then written raw or run-length coded.
 */
#include <algorithm>
#include <cstdint>
#include <vector>

#include "operations/io/io_convert.h"
#include "operations/io/io_error.h"
#include "operations/io/pcx/pcx_header.h"
#include "operations/io/pcx/pcx_page.h"
#include "operations/io/quantiser.h"

namespace vorn {
namespace {

// The header's corner fields are 16-bit.
constexpr int kMaxPcxSide = 65536;
// The count has only the low six bits of its byte.
constexpr int kMaxRun = 63;

enum class PcxOutput { Bilevel, Palette8, TrueColour };

// The order matters: a bitmap that is already 1-bit stays bilevel even when the parameters ask for
// more bits, and a request for 1 bit per sample wins over the sample count.
PcxOutput ChooseOutput(const TIEBitmap& bitmap, const TIOParamsVals& params) {
  if (bitmap.Kind() == ieBW1 || params.BitsPerSample == 1) return PcxOutput::Bilevel;
  if (params.SamplesPerPixel == 1) return PcxOutput::Palette8;
  return PcxOutput::TrueColour;
}

// Runs never cross the end of a plane's line, so every reader decodes them.
void AppendRunLength(const std::uint8_t* data, std::size_t length, std::vector<std::uint8_t>& out) {
  std::size_t i = 0;
  while (i < length) {
    const std::uint8_t value = data[i];
    std::size_t run = 1;
    while (i + run < length && run < kMaxRun && data[i + run] == value) ++run;
    // Five bytes of 0x20 become 0xC5 0x20, and 100 equal bytes become a run of 63 and a run of 37.
    // A single 0x41 is written as it is, but a single 0xC1 needs a count of one, or a decoder
    // would take it for a count byte.
    if (run > 1 || (value & 0xC0) == 0xC0) out.push_back(static_cast<std::uint8_t>(0xC0 | run));
    out.push_back(value);
    i += run;
  }
}

PcxHeader MakeHeader(const TIEBitmap& bitmap, const TIOParamsVals& params, PcxOutput output) {
  PcxHeader header;
  header.version = kPcxVersion5;
  header.compressed = params.PCX_Compression;
  header.bitsPerPixel = output == PcxOutput::Bilevel ? 1 : 8;
  header.planes = output == PcxOutput::TrueColour ? 3 : 1;
  header.width = bitmap.Width();
  header.height = bitmap.Height();
  const int rowBytes = (header.width * header.bitsPerPixel + 7) / 8;
  // A bilevel width of 17 takes 3 bytes and is padded to 4; a 24-bit width of 5 takes 6 bytes in
  // each plane.
  header.bytesPerLine = rowBytes + rowBytes % 2;  // line lengths are even
  header.dpiX = std::clamp(params.DpiX, 0, 65535);
  header.dpiY = std::clamp(params.DpiY, 0, 65535);
  // Set bits stand for white.
  if (output == PcxOutput::Bilevel) header.palette[1] = RgbTriple{255, 255, 255};
  return header;
}

// Produces the scan lines of one kind of output, planes side by side.
class ScanlineSource {
 public:
  // Converts or quantises the whole picture once, before any line is requested. Palette output
  // fills only quantised_, the other kinds only source_, so Fill has to branch on output_ before
  // it touches either.
  ScanlineSource(TIEBitmap& bitmap, PcxOutput output) : output_(output) {
    if (output == PcxOutput::Palette8) {
      quantised_ = QuantiseColours(bitmap, 256, false);
    } else {
      source_ = &WithKind(bitmap, scratch_, output == PcxOutput::Bilevel ? ieBW1 : ieRGB24);
    }
  }

  void Fill(int y, const PcxHeader& header, std::vector<std::uint8_t>& scanline) {
    // The buffer is reused and the copies below cover only the picture's width, so clearing it
    // keeps the padding bytes zero.
    std::fill(scanline.begin(), scanline.end(), 0);
    const int width = header.width;
    if (output_ == PcxOutput::Palette8) {
      std::copy(quantised_.IndexRow(y), quantised_.IndexRow(y) + width, scanline.begin());
      return;
    }
    RowAccessScope readOnly(*source_, ieRowRead);
    const std::uint8_t* row = source_->Row(y);
    if (output_ == PcxOutput::Bilevel) {
      std::copy(row, row + (width + 7) / 8, scanline.begin());
      return;
    }
    // Each plane starts bytesPerLine after the previous one, padding included, with red first
    // although the bitmap row has blue first.
    const std::size_t line = static_cast<std::size_t>(header.bytesPerLine);
    for (int x = 0; x < width; ++x) {
      const std::size_t at = static_cast<std::size_t>(x);
      scanline[at] = row[3 * x + 2];
      scanline[line + at] = row[3 * x + 1];
      scanline[2 * line + at] = row[3 * x];
    }
  }

  // Meaningful only for palette output. Its size is fixed, with unused colours left at zero,
  // because a reader finds the trailer by counting back from the end of the picture.
  std::vector<std::uint8_t> Trailer() const {
    std::vector<std::uint8_t> trailer(kPcxTrailerBytes, 0);
    trailer[0] = kPcxPaletteMarker;
    for (std::size_t i = 0; i < quantised_.palette.size() && i < 256; ++i) {
      trailer[3 * i + 1] = quantised_.palette[i].r;
      trailer[3 * i + 2] = quantised_.palette[i].g;
      trailer[3 * i + 3] = quantised_.palette[i].b;
    }
    return trailer;
  }

 private:
  PcxOutput output_;
  TIEBitmap scratch_;
  TIEBitmap* source_ = nullptr;
  QuantisedImage quantised_;
};

void WriteScanline(IOWriteContext& ctx, const PcxHeader& header, const std::vector<std::uint8_t>& scanline,
                   std::vector<std::uint8_t>& encoded) {
  if (!header.compressed) {
    ctx.Write(scanline.data(), scanline.size());
    return;
  }
  encoded.clear();
  const std::size_t line = static_cast<std::size_t>(header.bytesPerLine);
  for (int plane = 0; plane < header.planes; ++plane) {
    // Each plane is coded by its own call, which is what ends a run at the plane's last byte.
    AppendRunLength(scanline.data() + static_cast<std::size_t>(plane) * line, line, encoded);
  }
  ctx.Write(encoded.data(), encoded.size());
}

}  // namespace

void WritePcxPage(IOWriteContext& ctx) {
  TIEBitmap& bitmap = ctx.Bitmap();
  if (bitmap.Width() <= 0 || bitmap.Height() <= 0) throw IOCodecError("empty image");
  // The header stores the last coordinate, so a side of 65536 is written as 65535, the largest
  // 16-bit value.
  if (bitmap.Width() > kMaxPcxSide || bitmap.Height() > kMaxPcxSide) {
    throw IOCodecError("PCX pictures are at most 65536 pixels on a side");
  }
  const PcxOutput output = ChooseOutput(bitmap, ctx.Params());
  const PcxHeader header = MakeHeader(bitmap, ctx.Params(), output);
  const auto headerBytes = BuildPcxHeader(header);
  ctx.Write(headerBytes.data(), headerBytes.size());

  ScanlineSource source(bitmap, output);
  std::vector<std::uint8_t> scanline(static_cast<std::size_t>(header.ScanlineBytes()));
  std::vector<std::uint8_t> encoded;
  for (int y = 0; y < header.height && !ctx.Failed(); ++y) {
    source.Fill(y, header, scanline);
    WriteScanline(ctx, header, scanline, encoded);
    ctx.ReportRows(y + 1, header.height);
  }
  // This has to come after the last scan line, as nothing in the header says where the palette is.
  if (output == PcxOutput::Palette8) {
    const std::vector<std::uint8_t> trailer = source.Trailer();
    ctx.Write(trailer.data(), trailer.size());
  }
}

}  // namespace vorn
