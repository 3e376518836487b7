// BMP writer. The depth follows the parameters, not the buffer: bits per
// sample 1 or 4 give that depth, else samples per pixel 1 gives 8 bits,
// else 32 bits with an alpha channel and 24 without. Header version and
// run-length coding come from the parameters; rows go bottom-up, padded.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "operations/io/bmp/bmp_format.h"
#include "operations/io/bmp/bmp_rle.h"
#include "operations/io/io_convert.h"
#include "operations/io/io_error.h"
#include "operations/io/le_bytes.h"
#include "operations/io/quantiser.h"

namespace vorn {
namespace {

int ChooseDepth(const TIOParamsVals& params, TIEBitmap& bitmap) {
  if (params.BitsPerSample == 1 || params.BitsPerSample == 4) return params.BitsPerSample;
  if (params.SamplesPerPixel == 1) return 8;
  return bitmap.HasAlpha() ? 32 : 24;
}

// Sizes that do not fit the 32-bit fields are written as 0, which readers
// take as "compute it yourself".
std::uint32_t SizeField(std::int64_t size) {
  // A size of 5,000,000,000 exceeds 4,294,967,295 and is stored as 0 instead of being cut to its
  // low 32 bits.
  return size <= std::numeric_limits<std::uint32_t>::max() ? static_cast<std::uint32_t>(size) : 0;
}

// Filled in stages: WriteBmp sets version, size, depth and compression, PreparePixels the palette,
// and the two row writers imageSize. BuildHeaders needs all of them, so it is called last.
struct BmpLayout {
  IOBMPVersion version = IOBMPVersion::ioBMP_BM3;
  int width = 0;
  int height = 0;
  int depth = 24;
  std::uint32_t compression = kBmpRgb;
  std::vector<PaletteColour> palette;  // 2^depth entries for depth <= 8
  std::int64_t imageSize = 0;
};

// Returns everything that precedes the pixels: file header, info header and palette. The offset to
// the pixels is computed from the same sizes that are then written, so a change to a header's
// length or to the palette entry size must be made in both places. With 256 colours the palette
// takes 768 bytes in the core layout and 1024 in the others.
std::vector<std::uint8_t> BuildHeaders(const BmpLayout& layout, const TIOParamsVals& params) {
  const bool core = layout.version == IOBMPVersion::ioBMP_BMOS2V1;
  const std::uint32_t infoSize = core                                            ? kBmpCoreHeaderSize
                                 : layout.version == IOBMPVersion::ioBMP_BMOS2V2 ? kBmpOs2v2HeaderSize
                                                                                 : kBmpInfoHeaderSize;
  const std::int64_t paletteBytes = static_cast<std::int64_t>(layout.palette.size()) * (core ? 3 : 4);
  const std::int64_t dataOffset = kBmpFileHeaderSize + infoSize + paletteBytes;
  std::vector<std::uint8_t> out = {'B', 'M'};
  PutLE32(out, SizeField(dataOffset + layout.imageSize));
  PutLE32(out, 0);
  PutLE32(out, static_cast<std::uint32_t>(dataOffset));
  PutLE32(out, infoSize);
  if (core) {
    PutLE16(out, static_cast<std::uint32_t>(layout.width));
    PutLE16(out, static_cast<std::uint32_t>(layout.height));
    PutLE16(out, 1);
    PutLE16(out, static_cast<std::uint32_t>(layout.depth));
  } else {
    PutLE32(out, static_cast<std::uint32_t>(layout.width));
    PutLE32(out, static_cast<std::uint32_t>(layout.height));
    PutLE16(out, 1);
    PutLE16(out, static_cast<std::uint32_t>(layout.depth));
    PutLE32(out, layout.compression);
    PutLE32(out, SizeField(layout.imageSize));
    PutLE32(out, static_cast<std::uint32_t>(PixelsPerMetreFromDpi(params.DpiX)));
    PutLE32(out, static_cast<std::uint32_t>(PixelsPerMetreFromDpi(params.DpiY)));
    PutLE32(out, static_cast<std::uint32_t>(layout.palette.size()));
    PutLE32(out, 0);
    out.resize(kBmpFileHeaderSize + infoSize, 0);  // OS/2 2.x: the extra fields stay 0
  }
  for (const PaletteColour& c : layout.palette) {
    out.insert(out.end(), {c.b, c.g, c.r});
    if (!core) out.push_back(0);
  }
  return out;
}

// Where the pixels of each stored row come from.
struct PixelSource {
  TIEBitmap* rgb = nullptr;   // depth 24 and 32 (and 1 from a bilevel buffer)
  TIEBitmap* bits = nullptr;  // depth 1 from a 1-bit buffer
  QuantisedImage indices;     // depth 1 from colours, 4 and 8
};

// ORs the indices into the line, leftmost pixel in the highest bits, so the line must be zeroed
// beforehand. At depth 4, pixel 0 is shifted by 4 and pixel 1 by 0; at depth 1, pixel 10 lands in
// byte 1 with a shift of 5.
void PackIndices(const std::uint8_t* indices, int width, int depth, std::uint8_t* line) {
  const int perByte = 8 / depth;
  for (int x = 0; x < width; ++x) {
    const int shift = (perByte - 1 - x % perByte) * depth;
    line[x / perByte] |= static_cast<std::uint8_t>(indices[x] << shift);
  }
}

// Writes only the pixel bytes of buffer row y; the padding keeps whatever the caller put there.
// The bits test comes first because depth 1 can come from either a 1-bit buffer or indices.
void FillLine(PixelSource& source, const BmpLayout& layout, TIEBitmap& bitmap, int y, std::uint8_t* line) {
  const int width = layout.width;
  if (source.bits != nullptr) {
    // Rounds up to whole bytes: a width of 10 copies 2.
    std::memcpy(line, source.bits->Row(y), static_cast<std::size_t>((width + 7) / 8));
  } else if (layout.depth <= 8) {
    PackIndices(source.indices.IndexRow(y), width, layout.depth, line);
  } else if (layout.depth == 24) {
    std::memcpy(line, source.rgb->Row(y), static_cast<std::size_t>(width) * 3);
  } else {
    const std::uint8_t* row = source.rgb->Row(y);
    const std::uint8_t* alpha = bitmap.Alpha().Row(y);
    for (int x = 0; x < width; ++x) {
      std::memcpy(line + 4 * x, row + 3 * x, 3);
      line[4 * x + 3] = alpha[x];
    }
  }
}

// The order matters: rows of a 1-bit buffer are copied as they are, so a clear bit selects black
// and a set bit white.
const std::vector<PaletteColour> kBlackWhite = {{0, 0, 0, 255}, {255, 255, 255, 255}};

// Settles the palette and the pixel source for the chosen depth.
void PreparePixels(TIEBitmap& bitmap, TIEBitmap& scratch, BmpLayout& layout, PixelSource& source) {
  if (layout.depth == 1) {
    if (bitmap.Kind() == ieBW1) {
      source.bits = &bitmap;
      layout.palette = kBlackWhite;
    } else if (ExactColours(bitmap, 2, false, source.indices)) {
      layout.palette = source.indices.palette;
    } else {
      // The source keeps a pointer to the result, which may be scratch, so scratch has to outlive
      // the source.
      source.bits = &WithKind(bitmap, scratch, ieBW1);
      layout.palette = kBlackWhite;
    }
  } else if (layout.depth <= 8) {
    // A 1-bit buffer is quantised from its 24-bit form, like any other.
    source.indices = QuantiseColours(bitmap, 1 << layout.depth, false);
    layout.palette = source.indices.palette;
  } else {
    source.rgb = &WithKind(bitmap, scratch, ieRGB24);
  }
  // The palette is filled up with black to its full size, because its length feeds both the colour
  // count and the pixel offset in the headers. At depth 4, ten colours gain six black entries.
  if (layout.depth <= 8) layout.palette.resize(std::size_t{1} << layout.depth, PaletteColour{0, 0, 0, 255});
}

void WriteUncompressed(IOWriteContext& ctx, BmpLayout& layout, PixelSource& source) {
  const std::int64_t stride = BmpStride(layout.width, layout.depth);
  // The size of unpacked rows is known in advance, so the headers can go out first and the rows
  // follow one at a time through a single line buffer.
  layout.imageSize = stride * layout.height;
  const std::vector<std::uint8_t> headers = BuildHeaders(layout, ctx.Params());
  ctx.Write(headers.data(), headers.size());
  std::vector<std::uint8_t> line(static_cast<std::size_t>(stride));
  for (int r = 0; r < layout.height && !ctx.Failed(); ++r) {
    // PackIndices needs a zeroed line, and this also keeps the row padding at zero.
    std::ranges::fill(line, 0);
    FillLine(source, layout, ctx.Bitmap(), layout.height - 1 - r, line.data());
    ctx.Write(line.data(), line.size());
    ctx.ReportRows(r + 1, layout.height);
  }
}

// Handles depths 4 and 8 only, where PreparePixels has filled the indices. The whole stream is
// built in memory because its length goes into the headers, which precede it. Progress therefore
// reaches 100 before anything is written.
void WriteRunLength(IOWriteContext& ctx, BmpLayout& layout, PixelSource& source) {
  std::vector<std::uint8_t> data;
  for (int r = 0; r < layout.height; ++r) {
    EncodeBmpRleRow(source.indices.IndexRow(layout.height - 1 - r), layout.width, layout.depth, data);
    ctx.ReportRows(r + 1, layout.height);
  }
  EndBmpRle(data);
  layout.imageSize = static_cast<std::int64_t>(data.size());
  const std::vector<std::uint8_t> headers = BuildHeaders(layout, ctx.Params());
  ctx.Write(headers.data(), headers.size());
  ctx.Write(data.data(), data.size());
}

}  // namespace

// Settles version and depth first, since compression, palette and pixel source all depend on them.
// An empty or oversized image throws before any output is written.
void WriteBmp(IOWriteContext& ctx) {
  TIEBitmap& bitmap = ctx.Bitmap();
  const TIOParamsVals& params = ctx.Params();
  BmpLayout layout;
  layout.version = params.BMP_Version;
  layout.width = bitmap.Width();
  layout.height = bitmap.Height();
  if (layout.width <= 0 || layout.height <= 0) throw IOCodecError("empty image");
  layout.depth = ChooseDepth(params, bitmap);
  if (layout.version == IOBMPVersion::ioBMP_BMOS2V1) {
    // The 12-byte header has 16-bit sizes and no alpha or compression.
    if (layout.width > 0xFFFF || layout.height > 0xFFFF) throw IOCodecError("image too large for an OS/2 1.x bitmap");
    // A 32-bit choice falls back to 24, which drops the alpha channel; smaller depths are
    // unchanged.
    layout.depth = std::min(layout.depth, 24);
  }
  const bool runLength = params.BMP_Compression && (layout.depth == 4 || layout.depth == 8) &&
                         layout.version != IOBMPVersion::ioBMP_BMOS2V1;
  if (runLength) layout.compression = layout.depth == 4 ? kBmpRle4 : kBmpRle8;

  TIEBitmap scratch;
  PixelSource source;
  PreparePixels(bitmap, scratch, layout, source);
  RowAccessScope readOnly(bitmap, ieRowRead);
  if (runLength) {
    WriteRunLength(ctx, layout, source);
  } else {
    WriteUncompressed(ctx, layout, source);
  }
}

}  // namespace vorn
