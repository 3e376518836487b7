/*
 * Writes the bitmap as an icon file holding a single uncompressed 32-bit picture. WriteIconFile
 * works out the picture's byte count, refuses sizes the format cannot state, and converts to
 * 24-bit colour on a scratch copy if needed. The headers go out first, then the colour rows, then
 * the mask rows; this order is the file layout, as nothing is patched afterwards. Both row passes
 * share one progress scale of twice the height.
 */
#include <cstdint>
#include <vector>

#include "operations/io/ico/ico_format.h"
#include "operations/io/io_convert.h"
#include "operations/io/io_error.h"
#include "operations/io/le_bytes.h"

namespace vorn {
namespace {

constexpr int kWrittenBits = 32;
// The directory's size bytes hold 1 to 255, and 0 for 256; larger pictures
// are written with 0 there too, their real size being in the bitmap header.
constexpr int kLargestDirectorySize = 256;
// Sizes and offsets in the file are 32-bit.
constexpr std::int64_t kMaxIconFileBytes = 0xFFFFFFFF;

std::uint8_t DirectorySize(int side) { return static_cast<std::uint8_t>(side >= kLargestDirectorySize ? 0 : side); }

// Builds the 62 bytes before the pixels: 6 of file header, 16 for the one directory entry and 40
// of bitmap header. pictureBytes covers the bitmap header, colours and mask, so the picture starts
// at offset 22.
std::vector<std::uint8_t> BuildHeaders(int width, int height, std::uint32_t pictureBytes) {
  std::vector<std::uint8_t> out;
  PutLE16(out, 0);
  PutLE16(out, kIconTypeIcon);
  PutLE16(out, 1);
  out.insert(out.end(), {DirectorySize(width), DirectorySize(height), 0, 0});
  PutLE16(out, 1);  // planes
  PutLE16(out, kWrittenBits);
  PutLE32(out, pictureBytes);
  PutLE32(out, kIconHeaderBytes + kIconEntryBytes);
  PutLE32(out, kDibHeaderBytes);
  PutLE32(out, static_cast<std::uint32_t>(width));
  PutLE32(out, static_cast<std::uint32_t>(height) * 2);  // colour rows and mask rows
  PutLE16(out, 1);
  PutLE16(out, kWrittenBits);
  PutLE32(out, 0);  // uncompressed
  PutLE32(out, pictureBytes - kDibHeaderBytes);
  out.resize(out.size() + 16, 0);  // resolution and palette counts: none
  return out;
}

// Rows go out bottom-up. Four bytes per pixel always fill whole 32-bit groups, so no padding is
// needed.
void WriteColourRows(IOWriteContext& ctx, TIEBitmap& source) {
  const int width = source.Width();
  const int height = source.Height();
  std::vector<std::uint8_t> line(static_cast<std::size_t>(width) * 4);
  for (int fileRow = 0; fileRow < height && !ctx.Failed(); ++fileRow) {
    const int y = height - 1 - fileRow;
    const std::uint8_t* row = source.Row(y);
    const std::uint8_t* alpha = source.HasAlpha() ? source.Alpha().Row(y) : nullptr;
    for (int x = 0; x < width; ++x) {
      const std::size_t at = 4 * static_cast<std::size_t>(x);
      line[at] = row[3 * x];
      line[at + 1] = row[3 * x + 1];
      line[at + 2] = row[3 * x + 2];
      // A bitmap without an alpha channel is written as fully opaque.
      line[at + 3] = alpha != nullptr ? alpha[x] : 255;
    }
    ctx.Write(line.data(), line.size());
    ctx.ReportRows(fileRow + 1, 2 * std::int64_t{height});
  }
}

// Readers that ignore alpha show what the mask leaves: fully transparent
// pixels are masked out.
void WriteMaskRows(IOWriteContext& ctx, TIEBitmap& source) {
  const int width = source.Width();
  const int height = source.Height();
  std::vector<std::uint8_t> line(static_cast<std::size_t>(DibStride(width, 1)));
  for (int fileRow = 0; fileRow < height && !ctx.Failed(); ++fileRow) {
    // The buffer is reused, so bits from the previous row must be cleared; padding bits stay 0 as
    // well.
    std::fill(line.begin(), line.end(), 0);
    if (source.HasAlpha()) {
      const std::uint8_t* alpha = source.Alpha().Row(height - 1 - fileRow);
      for (int x = 0; x < width; ++x) {
        // The leftmost pixel is the highest bit: x = 10 sets 0x80 >> 2 = 0x20 in byte 1. An alpha
        // of 1 is already left unmasked.
        if (alpha[x] == 0) line[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
      }
    }
    ctx.Write(line.data(), line.size());
    // Continues where the colour rows stopped: for 32 rows, the first mask row reports 33 of 64.
    ctx.ReportRows(height + fileRow + 1, 2 * std::int64_t{height});
  }
}

}  // namespace

void WriteIconFile(IOWriteContext& ctx) {
  TIEBitmap& bitmap = ctx.Bitmap();
  const int width = bitmap.Width();
  const int height = bitmap.Height();
  if (width <= 0 || height <= 0) throw IOCodecError("empty image");
  // A 32 x 32 picture takes 40 + (128 + 4) * 32 = 4264 bytes.
  const std::int64_t pictureBytes =
      kDibHeaderBytes + (DibStride(width, kWrittenBits) + DibStride(width, 1)) * std::int64_t{height};
  // Compared in 64 bits and before anything is written, so the later cast to 32 bits loses
  // nothing.
  if (pictureBytes + kIconHeaderBytes + kIconEntryBytes > kMaxIconFileBytes) {
    throw IOCodecError("picture too large for an icon file");
  }
  TIEBitmap scratch;
  // May refer to scratch, which therefore has to live until the last row is written.
  TIEBitmap& source = WithKind(bitmap, scratch, ieRGB24);
  RowAccessScope readOnly(source, ieRowRead);
  const std::vector<std::uint8_t> headers = BuildHeaders(width, height, static_cast<std::uint32_t>(pictureBytes));
  ctx.Write(headers.data(), headers.size());
  WriteColourRows(ctx, source);
  WriteMaskRows(ctx, source);
}

}  // namespace vorn
