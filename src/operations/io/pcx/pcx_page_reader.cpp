#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "operations/io/buffered_reader.h"
#include "operations/io/compressed_image.h"
#include "operations/io/io_error.h"
#include "operations/io/pcx/pcx_header.h"
#include "operations/io/pcx/pcx_page.h"

namespace vorn {
namespace {

// A PCX run is a count byte (two top bits set, count in the low six) and
// the byte to repeat; any other byte stands for itself. Runs may carry over
// from one scan line to the next, as some writers let them.
class PcxRunDecoder {
 public:
  PcxRunDecoder(BufferedReader& reader, bool compressed) : reader_(reader), compressed_(compressed) {}

  // Fills exactly one scan line, all planes included. Returns false when the input ends first, in
  // which case the line may be partly overwritten. Uncompressed data bypasses the run state.
  bool Fill(std::uint8_t* line, std::size_t length) {
    if (!compressed_) return reader_.Bytes(line, length);
    for (std::size_t i = 0; i < length; ++i) {
      // A loop rather than a single test, because a count byte of 0xC0 announces a run of zero
      // bytes: its value byte is consumed and the next run must be fetched.
      while (runLeft_ == 0) {
        if (!NextRun()) return false;
      }
      line[i] = runValue_;
      --runLeft_;
    }
    return true;
  }

 private:
  bool NextRun() {
    std::uint8_t byte = 0;
    if (!reader_.Byte(byte)) return false;
    if ((byte & 0xC0) != 0xC0) {
      runLeft_ = 1;
      runValue_ = byte;
      return true;
    }
    // For example, 0xC5 followed by 0x20 stands for five bytes of 0x20. A literal byte of 0xC0 or
    // more can therefore only be stored as a run.
    runLeft_ = byte & 0x3F;
    return reader_.Byte(runValue_);
  }

  BufferedReader& reader_;
  bool compressed_;
  int runLeft_ = 0;
  std::uint8_t runValue_ = 0;
};

using PcxPalette = std::array<RgbTriple, 256>;

// The trailer of a version 5 picture of 256 colours; grey levels when the
// picture has none.
bool ReadTrailerPalette(IOInput& input, std::int64_t dataStart, std::int64_t end, PcxPalette& palette) {
  std::vector<std::uint8_t> trailer(kPcxTrailerBytes);
  const std::int64_t at = end - kPcxTrailerBytes;
  // The trailer has to lie wholly behind the header, so a picture too short for one fails here
  // before any seek. The palette is left untouched on every failure.
  if (at < dataStart || !input.Seek(at) || !input.ReadExact(trailer.data(), trailer.size()) ||
      trailer[0] != kPcxPaletteMarker) {
    return false;
  }
  for (std::size_t i = 0; i < palette.size(); ++i) {
    palette[i] = RgbTriple{trailer[3 * i + 3], trailer[3 * i + 2], trailer[3 * i + 1]};
  }
  return true;
}

PcxPalette GreyPalette() {
  PcxPalette palette;
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const auto v = static_cast<std::uint8_t>(i);
    palette[i] = RgbTriple{v, v, v};
  }
  return palette;
}

PcxPalette ChoosePalette(IOInput& input, const PcxHeader& header, std::int64_t dataStart, std::int64_t& dataEnd) {
  PcxPalette palette{};
  // Only a palette picture has colours at the end of the file: a true-colour
  // or 1-bit page keeps all its bytes, also when one of them happens to
  // stand where the palette's marker would.
  if (header.Layout() != PcxLayout::Indexed) return palette;
  if (header.IndexBits() <= 4) {
    std::copy(header.palette.begin(), header.palette.end(), palette.begin());
  } else if (ReadTrailerPalette(input, dataStart, dataEnd, palette)) {
    dataEnd -= kPcxTrailerBytes;
  } else {
    palette = GreyPalette();
  }
  return palette;
}

// Palette index of pixel x: `bitsPerPixel` bits from each plane, plane 0
// giving the lowest bits.
int PixelIndex(const std::uint8_t* scanline, const PcxHeader& header, int x) {
  const int bits = header.bitsPerPixel;
  const int bitPos = x * bits;
  // The leftmost pixel sits in the highest bits. With 2 bits per pixel, x = 5 starts at bit 10, so
  // byte 1 is used with a shift of 8 - 2 - 2 = 4. With four 1-bit planes, plane 2 contributes the
  // value 4.
  const int shift = 8 - bits - bitPos % 8;
  const int mask = (1 << bits) - 1;
  int index = 0;
  for (int plane = 0; plane < header.planes; ++plane) {
    const std::uint8_t byte = scanline[plane * header.bytesPerLine + bitPos / 8];
    index |= ((byte >> shift) & mask) << (plane * bits);
  }
  return index;
}

void UnpackRow(const std::uint8_t* scanline, const PcxHeader& header, const PcxPalette& palette, std::uint8_t* row) {
  switch (header.Layout()) {
    case PcxLayout::Bilevel: std::copy(scanline, scanline + (header.width + 7) / 8, row); break;
    case PcxLayout::TrueColour:
      for (int x = 0; x < header.width; ++x) {
        // The planes hold red, green and blue in that order, while a bitmap row stores blue first.
        row[3 * x] = scanline[2 * header.bytesPerLine + x];
        row[3 * x + 1] = scanline[header.bytesPerLine + x];
        row[3 * x + 2] = scanline[x];
      }
      break;
    case PcxLayout::Indexed:
      for (int x = 0; x < header.width; ++x) {
        const RgbTriple colour = palette[static_cast<std::size_t>(PixelIndex(scanline, header, x))];
        row[3 * x] = colour.b;
        row[3 * x + 1] = colour.g;
        row[3 * x + 2] = colour.r;
      }
      break;
  }
}

void FillParams(TIOParamsVals& params, const PcxHeader& header) {
  const PcxLayout layout = header.Layout();
  params.BitsPerSample = layout == PcxLayout::TrueColour ? 8 : header.IndexBits();
  params.SamplesPerPixel = layout == PcxLayout::TrueColour ? 3 : 1;
  params.DpiX = header.dpiX > 0 ? header.dpiX : 300;
  params.DpiY = header.dpiY > 0 ? header.dpiY : 300;
  params.PCX_Version = header.version;
  params.PCX_Compression = header.compressed;
}

// The fewest bytes a scan line can take: a run covers at most 63 bytes.
std::int64_t MinScanlineBytes(const PcxHeader& header) {
  return header.compressed ? (header.ScanlineBytes() + 62) / 63 * 2 : header.ScanlineBytes();
}

}  // namespace

void ReadPcxPage(IOReadContext& ctx, std::int64_t start, std::int64_t end) {
  IOInput& input = ctx.Input();
  std::array<std::uint8_t, kPcxHeaderBytes> headerBytes{};
  if (!input.Seek(start) || !input.ReadExact(headerBytes.data(), headerBytes.size())) {
    throw IOCodecError("PCX header truncated");
  }
  const PcxHeader header = ParsePcxHeader(headerBytes.data());
  FillParams(ctx.Params(), header);
  const std::int64_t dataStart = start + kPcxHeaderBytes;
  std::int64_t dataEnd = end;
  const PcxPalette palette = ChoosePalette(input, header, dataStart, dataEnd);
  // Looking for the trailer may have moved the input, so it is put back at the first pixel byte.
  input.Seek(dataStart);

  const TIEPixelKind kind = header.Layout() == PcxLayout::Bilevel ? ieBW1 : ieRGB24;
  AllocateCompressedImage(ctx, header.width, header.height, kind, MinScanlineBytes(header));
  BufferedReader reader(input, dataEnd);
  PcxRunDecoder decoder(reader, header.compressed);
  std::vector<std::uint8_t> scanline(static_cast<std::size_t>(header.ScanlineBytes()));
  for (int y = 0; y < header.height; ++y) {
    if (!decoder.Fill(scanline.data(), scanline.size())) throw IOCodecError("PCX data truncated");
    UnpackRow(scanline.data(), header, palette, ctx.Bitmap().Row(y));
    ctx.ReportRows(y + 1, header.height);
  }
}

}  // namespace vorn
