// Wireless bitmap (.wbmp), type 0: a two-byte header, width and height as
// multi-byte integers, then rows of one bit per pixel, most significant bit
// first, 1 = white (the buffer's own 1-bit layout). The format has no
// resolution, so loads give 300 x 300.
#include <cstdint>
#include <string>
#include <vector>

#include "operations/io/codec.h"
#include "operations/io/codec_registry.h"
#include "operations/io/io_convert.h"
#include "operations/io/io_error.h"

namespace vorn {
namespace {

// A multi-byte integer carries 7 bits per byte; five bytes cover every
// 32-bit value, so more continuation bytes can only be garbage.
constexpr int kMaxIntegerBytes = 5;

// Each byte adds its low 7 bits below those already read, and a clear top bit ends the number:
// 0x81 0x48 gives 1, then 1 << 7 | 0x48 = 200. Five bytes make at most 35 bits, which the 64-bit
// result holds without overflow.
std::int64_t ReadMultiByteInteger(IOInput& input, const char* what) {
  std::int64_t value = 0;
  for (int i = 0; i < kMaxIntegerBytes; ++i) {
    std::uint8_t byte = 0;
    if (!input.ReadExact(&byte, 1)) throw IOCodecError(std::string("WBMP header truncated at the ") + what);
    value = value << 7 | (byte & 0x7F);
    if ((byte & 0x80) == 0) return value;
  }
  throw IOCodecError(std::string("WBMP header: ") + what + " too long");
}

// The reader can return up to 35 bits, so the range is checked while the value is still 64-bit;
// narrowing first could turn an oversized number into a plausible one. Zero is refused too.
int ReadDimension(IOInput& input, const char* what) {
  const std::int64_t value = ReadMultiByteInteger(input, what);
  if (value <= 0 || value > 0x7FFFFFFF) throw IOCodecError(std::string("WBMP header: bad ") + what);
  return static_cast<int>(value);
}

void ReadWbmp(IOReadContext& ctx) {
  IOInput& input = ctx.Input();
  if (ReadMultiByteInteger(input, "type") != 0) throw IOCodecError("WBMP: only type 0 is supported");
  std::uint8_t fixedHeader = 0;
  if (!input.ReadExact(&fixedHeader, 1)) throw IOCodecError("WBMP header truncated");
  if (fixedHeader != 0) throw IOCodecError("WBMP: extension headers are not part of type 0");
  const int width = ReadDimension(input, "width");
  const int height = ReadDimension(input, "height");
  ctx.Params().BitsPerSample = 1;
  ctx.Params().SamplesPerPixel = 1;

  // Rows are padded to whole bytes: a width of 10 takes (10 + 7) / 8 = 2. Widening before the
  // addition keeps a width near the int limit from overflowing.
  const std::size_t rowBytes = (static_cast<std::size_t>(width) + 7) / 8;
  ctx.AllocateUncompressedImage(width, height, ieBW1, static_cast<std::int64_t>(rowBytes));
  TIEBitmap& bitmap = ctx.Bitmap();
  for (int y = 0; y < height; ++y) {
    // The row goes straight into the bitmap, which works because the stride passed to the
    // allocation is the file's own row length.
    if (!input.ReadExact(bitmap.Row(y), rowBytes)) throw IOCodecError("WBMP data truncated");
    ctx.ReportRows(y + 1, height);
  }
}

// Skips leading groups of zero bits, then writes 7 bits per byte, highest first, with the top bit
// set on each byte but the last. For 200 the shift stops at 7, giving 0x81 and then 0x48; 0 still
// yields one zero byte.
void AppendMultiByteInteger(std::vector<std::uint8_t>& out, std::uint32_t value) {
  int shift = 28;
  while (shift > 0 && (value >> shift) == 0) shift -= 7;
  for (; shift > 0; shift -= 7) out.push_back(static_cast<std::uint8_t>(0x80 | ((value >> shift) & 0x7F)));
  out.push_back(static_cast<std::uint8_t>(value & 0x7F));
}

void WriteWbmp(IOWriteContext& ctx) {
  TIEBitmap& bitmap = ctx.Bitmap();
  const int width = bitmap.Width();
  const int height = bitmap.Height();
  if (width <= 0 || height <= 0) throw IOCodecError("empty image");
  TIEBitmap scratch;
  TIEBitmap& source = WithKind(bitmap, scratch, ieBW1);
  RowAccessScope readOnly(source, ieRowRead);

  // Type 0 and an empty fixed header, the two values ReadWbmp insists on.
  std::vector<std::uint8_t> header = {0, 0};
  AppendMultiByteInteger(header, static_cast<std::uint32_t>(width));
  AppendMultiByteInteger(header, static_cast<std::uint32_t>(height));
  ctx.Write(header.data(), header.size());

  std::vector<std::uint8_t> line((static_cast<std::size_t>(width) + 7) / 8);
  // Keeps just the pixel bits of the last byte. Width 10 leaves 2 bits, so 0xFF << 6 cut to a byte
  // is 0xC0. A multiple of 8 needs its own case, as a shift by 8 would clear the whole byte.
  const auto lastByteMask = static_cast<std::uint8_t>(width % 8 == 0 ? 0xFF : 0xFF << (8 - width % 8));
  for (int y = 0; y < height && !ctx.Failed(); ++y) {
    const std::uint8_t* row = source.Row(y);
    // The mask is applied to a copy, because the source rows are opened for reading.
    line.assign(row, row + line.size());
    line.back() &= lastByteMask;
    ctx.Write(line.data(), line.size());
    ctx.ReportRows(y + 1, height);
  }
}

}  // namespace

void RegisterWbmpCodec(IOCodecRegistry& registry) {
  registry.Add({IOFileType::ioWBMP, {".wbmp"}, ReadWbmp, WriteWbmp});
}

}  // namespace vorn
