// BMP reader: Windows 3 (40-byte) headers and their V2-V5 extensions,
// OS/2 1.x (12-byte) and OS/2 2.x (16- to 64-byte) headers; 1, 2, 4, 8,
// 16, 24 and 32 bits; RLE4 and RLE8; bottom-up and top-down rows; alpha
// from 32-bit pixels and alpha masks.
#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "operations/io/bmp/bmp_format.h"
#include "operations/io/bmp/bmp_rle.h"
#include "operations/io/io_error.h"
#include "operations/io/le_bytes.h"

namespace vorn {
namespace {

std::int32_t I32(const std::uint8_t* p) { return static_cast<std::int32_t>(GetLE32(p)); }

// One colour channel of a 16- or 32-bit pixel, scaled to 8 bits.
struct MaskChannel {
  std::uint32_t mask = 0;
  int shift = 0;
  std::uint64_t maximum = 0;

  // For the mask 0x7C00 the shift is 10, the shifted mask 0x1F is 5 bits wide and the maximum is
  // 31. The maximum is computed in 64 bits because a mask of all 32 bits would need a shift by 32.
  explicit MaskChannel(std::uint32_t m = 0) : mask(m) {
    if (mask == 0) return;
    shift = std::countr_zero(mask);
    maximum = (std::uint64_t{1} << std::bit_width(mask >> shift)) - 1;
  }
  std::uint8_t Value(std::uint32_t pixel) const {
    // An absent channel reads as 0; without this test the division below would be by a maximum of
    // 0.
    if (mask == 0) return 0;
    const std::uint64_t v = (pixel & mask) >> shift;
    // Scales with rounding: of 31 steps, 16 gives (16 * 255 + 15) / 31 = 132 and 31 gives 255. The
    // value never exceeds the maximum, so the result fits a byte.
    return static_cast<std::uint8_t>((v * 255 + maximum / 2) / maximum);
  }
};

// What the headers say, in one form for all variants. ReadHeaders fills it, and the later steps
// take it as const. Fields that a short header lacks keep the defaults given here.
struct BmpInfo {
  std::uint32_t headerSize = 0;
  std::int64_t width = 0;
  std::int64_t height = 0;  // positive; topDown tells the row order
  bool topDown = false;
  int bitCount = 0;
  std::uint32_t compression = kBmpRgb;
  bool hasDensity = false;
  std::int32_t xPixelsPerMetre = 0;
  std::int32_t yPixelsPerMetre = 0;
  // 0 stands for a full palette at the given depth.
  std::uint32_t colorsUsed = 0;
  std::uint32_t masks[4] = {};  // red, green, blue, alpha
  // When false, MaskedPixels falls back on the standard layouts.
  bool masksGiven = false;
  std::int64_t fileHeaderSize = 0;  // 0 for a bare DIB
  // Counted from the start of the input, past the header and any colour masks that follow it.
  std::int64_t paletteOffset = 0;
  std::int64_t dataOffset = 0;

  bool Core() const { return headerSize == kBmpCoreHeaderSize; }
  bool Os2v2() const { return headerSize == kBmpOs2v2HeaderSize; }
};

// Offsets count from the start of the header, including its 4-byte size field. Width and height
// are unsigned 16-bit here, so the rows are bottom-up, and compression stays kBmpRgb.
void ReadCoreFields(const std::uint8_t* h, BmpInfo& info) {
  info.width = GetLE16(h + 4);
  info.height = GetLE16(h + 6);
  info.bitCount = GetLE16(h + 10);
}

void ReadInfoFields(const std::uint8_t* h, BmpInfo& info) {
  const std::uint32_t size = info.headerSize;
  info.width = I32(h + 4);
  // Widened to 64 bits before the sign is dropped, because the most negative 32-bit value has no
  // positive counterpart in 32 bits.
  const std::int64_t height = I32(h + 8);
  info.topDown = height < 0;
  info.height = height < 0 ? -height : height;
  info.bitCount = GetLE16(h + 14);
  // Each optional field is read if the header reaches its last byte: compression fills bytes 16 to
  // 19 and so needs a size of 20. OS/2 2.x headers may stop as early as byte 16.
  if (size >= 20) info.compression = GetLE32(h + 16);
  if (size >= 32) {
    info.hasDensity = true;
    info.xPixelsPerMetre = I32(h + 24);
    info.yPixelsPerMetre = I32(h + 28);
  }
  if (size >= 36) info.colorsUsed = GetLE32(h + 32);
  // Windows V2+ headers carry the masks; OS/2 2.x uses those bytes otherwise.
  if (size >= 52 && !info.Os2v2()) {
    for (int i = 0; i < 3; ++i) info.masks[i] = GetLE32(h + 40 + 4 * i);
    info.masksGiven = true;
  }
  if (size >= 56 && !info.Os2v2()) info.masks[3] = GetLE32(h + 52);
}

bool KnownHeaderSize(std::uint32_t size) {
  return size == kBmpCoreHeaderSize || size == kBmpInfoHeaderSize || size == 52 || size == 56 ||
         size == kBmpOs2v2HeaderSize || size == 108 || size == kBmpV5HeaderSize;
}

// Reads the file header, or accepts a bare DIB (what the clipboard holds:
// the info header first, pixels right after the palette).
void ReadFileHeader(IOInput& input, BmpInfo& info) {
  // Four bytes more than the file header, to take in the size field of the header behind it.
  std::uint8_t fileHeader[kBmpFileHeaderSize + 4];
  if (!input.ReadExact(fileHeader, sizeof fileHeader)) throw IOCodecError("not a BMP file");
  if (fileHeader[0] == 'B' && fileHeader[1] == 'M') {
    info.fileHeaderSize = kBmpFileHeaderSize;
    info.dataOffset = GetLE32(fileHeader + 10);
    info.headerSize = GetLE32(fileHeader + 14);
    return;
  }
  info.headerSize = GetLE32(fileHeader);
  // Seeking to 4 leaves the input just past the size field, as the other branch does at 18, so
  // ReadHeaders can go on in the same way for both.
  if (!KnownHeaderSize(info.headerSize) || !input.Seek(4)) throw IOCodecError("not a BMP file");
}

BmpInfo ReadHeaders(IOInput& input) {
  BmpInfo info;
  ReadFileHeader(input, info);
  if (info.headerSize < kBmpCoreHeaderSize || (info.headerSize > kBmpCoreHeaderSize && info.headerSize < 16)) {
    throw IOCodecError("BMP header size " + std::to_string(info.headerSize) + " is not valid");
  }
  std::uint8_t header[kBmpV5HeaderSize] = {};
  // The size field has been consumed already, so reading starts at header + 4 and the field
  // offsets stay those of the format. A 40-byte header reads 36 bytes more. Of a header beyond 124
  // bytes the tail is not read, but paletteOffset still counts its full size.
  const std::size_t toRead = std::min<std::uint32_t>(info.headerSize, kBmpV5HeaderSize) - 4;
  if (!input.ReadExact(header + 4, toRead)) throw IOCodecError("BMP header truncated");
  if (info.Core()) {
    ReadCoreFields(header, info);
  } else {
    ReadInfoFields(header, info);
  }
  info.paletteOffset = info.fileHeaderSize + std::int64_t{info.headerSize};
  // Larger Windows headers hold the masks inside; with the 40-byte one they follow it and push the
  // palette back. Three masks in an ordinary file move it from 54 to 66.
  const bool masksFollow = info.headerSize == kBmpInfoHeaderSize &&
                           (info.compression == kBmpBitFields || info.compression == kBmpAlphaBitFields);
  if (masksFollow) {
    const int count = info.compression == kBmpAlphaBitFields ? 4 : 3;
    std::uint8_t masks[16];
    if (!input.Seek(info.paletteOffset) || !input.ReadExact(masks, 4 * static_cast<std::size_t>(count))) {
      throw IOCodecError("BMP colour masks truncated");
    }
    for (int i = 0; i < count; ++i) info.masks[i] = GetLE32(masks + 4 * i);
    info.masksGiven = true;
    info.paletteOffset += 4 * count;
  }
  return info;
}

// Has to run before the palette and pixels are read: the shifts by bitCount, the divisions by
// pixels per byte and the row arithmetic rely on the depths and positive sizes let through here.
void CheckSupported(const BmpInfo& info) {
  const int bits = info.bitCount;
  if (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
    throw IOCodecError("BMP with " + std::to_string(bits) + " bits per pixel is not supported");
  }
  if (info.width <= 0 || info.height <= 0) throw IOCodecError("BMP size is not valid");
  const std::uint32_t c = info.compression;
  // In OS/2 2.x headers the same compression numbers mean other schemes, so they do not count as
  // masks there.
  const bool masked = (c == kBmpBitFields || c == kBmpAlphaBitFields) && !info.Os2v2() && (bits == 16 || bits == 32);
  const bool ok = c == kBmpRgb || (c == kBmpRle8 && bits == 8) || (c == kBmpRle4 && bits == 4) || masked;
  if (!ok) throw IOCodecError("BMP compression " + std::to_string(c) + " is not supported at this depth");
  if ((c == kBmpRle8 || c == kBmpRle4) && info.topDown) throw IOCodecError("top-down BMP cannot be run-length coded");
}

// Returns one entry for every index the depth can express, 256 at 8 bits, however few the file
// stores, so StoreIndexRow needs no bounds check. Depths above 8 bits get an empty palette.
// Reading also leaves the input at the end of the entries, which ReadBmp may use as the start of
// the pixels.
std::vector<RgbTriple> ReadPalette(IOInput& input, const BmpInfo& info) {
  if (info.bitCount > 8) return {};
  const int entrySize = info.Core() ? 3 : 4;
  // Multiplied in 64 bits, so a huge colour count cannot wrap around and pass the test.
  if (std::int64_t{info.colorsUsed} * entrySize > input.Size()) {
    throw IOCodecError("BMP palette of " + std::to_string(info.colorsUsed) + " colours is larger than the file");
  }
  std::int64_t count = std::int64_t{1} << info.bitCount;
  if (info.colorsUsed > 0 && info.colorsUsed < count) count = info.colorsUsed;
  // A palette never reaches into the pixels (OS/2 files may store fewer
  // entries than the depth allows).
  if (info.dataOffset > info.paletteOffset) {
    // With the palette at 54, pixels at 118 and 4-byte entries, at most (118 - 54) / 4 = 16
    // entries are read, even at 8 bits.
    count = std::min(count, (info.dataOffset - info.paletteOffset) / entrySize);
  }
  std::vector<RgbTriple> palette(std::size_t{1} << info.bitCount);
  if (!input.Seek(info.paletteOffset)) return palette;
  std::vector<std::uint8_t> raw(static_cast<std::size_t>(count * entrySize));
  // The division drops an entry that was cut off partway. Entries are stored blue, green, red; the
  // fourth byte of the longer form is ignored.
  const std::size_t got = input.Read(raw.data(), raw.size()) / static_cast<std::size_t>(entrySize);
  for (std::size_t i = 0; i < got; ++i)
    palette[i] = RgbTriple{raw[i * entrySize], raw[i * entrySize + 1], raw[i * entrySize + 2]};
  return palette;
}

// A 1-bit palette of black and white loads as a bilevel buffer.
bool IsBlackWhite(const std::vector<RgbTriple>& palette, bool& inverted) {
  const RgbTriple black{0, 0, 0};
  const RgbTriple white{255, 255, 255};
  if (palette.size() != 2) return false;
  // Set when index 0 is white, which is the opposite of the order taken as normal;
  // ReadUncompressed then flips the bits.
  inverted = palette[0] == white && palette[1] == black;
  return (palette[0] == black && palette[1] == white) || inverted;
}

void SetParameters(TIOParamsVals& params, const BmpInfo& info) {
  // 16-bit pixels are reported as 5 bits per sample whatever their masks are, also for 5-6-5.
  params.BitsPerSample = info.bitCount <= 8 ? info.bitCount : (info.bitCount == 16 ? 5 : 8);
  params.SamplesPerPixel = info.bitCount <= 8 ? 1 : 3;
  if (info.hasDensity) {
    params.DpiX = DpiFromPixelsPerMetre(info.xPixelsPerMetre);
    params.DpiY = DpiFromPixelsPerMetre(info.yPixelsPerMetre);
  }
  params.BMP_Version = info.Core()    ? IOBMPVersion::ioBMP_BMOS2V1
                       : info.Os2v2() ? IOBMPVersion::ioBMP_BMOS2V2
                                      : IOBMPVersion::ioBMP_BM3;
  params.BMP_Compression = info.compression == kBmpRle4 || info.compression == kBmpRle8;
}

// Maps a row's place in the file to its place in the image: with a height of 10, file row 0 of a
// bottom-up picture is image row 9.
int ImageRow(const BmpInfo& info, std::int64_t fileRow) {
  return static_cast<int>(info.topDown ? fileRow : info.height - 1 - fileRow);
}

void StoreIndexRow(std::uint8_t* row, const std::uint8_t* line, int width, int bitCount,
                   const std::vector<RgbTriple>& palette) {
  const int perByte = 8 / bitCount;
  const int mask = (1 << bitCount) - 1;
  for (int x = 0; x < width; ++x) {
    // The leftmost pixel sits in the highest bits. At 2 bits a byte holds 4 pixels, so x = 5 is in
    // byte 1 with a shift of (3 - 1) * 2 = 4.
    const int shift = (perByte - 1 - x % perByte) * bitCount;
    const RgbTriple c = palette[static_cast<std::size_t>((line[x / perByte] >> shift) & mask)];
    std::memcpy(row + 3 * x, &c, 3);
  }
}

// Splits 16- and 32-bit pixels into colour and alpha by the file's masks or the standard ones. It
// also remembers across rows whether any alpha value was nonzero, so AnyAlpha gives its final
// answer after the last Store.
class MaskedPixels {
 public:
  explicit MaskedPixels(const BmpInfo& info) {
    std::uint32_t masks[4] = {info.masks[0], info.masks[1], info.masks[2], info.masks[3]};
    if (!info.masksGiven) {
      const bool is16 = info.bitCount == 16;
      // The standard 16-bit layout is 5-5-5 with the top bit unused, hence no alpha mask.
      masks[0] = is16 ? 0x7C00 : 0xFF0000;
      masks[1] = is16 ? 0x03E0 : 0x00FF00;
      masks[2] = is16 ? 0x001F : 0x0000FF;
      // The fourth byte of a plain 32-bit pixel is taken as alpha; a file
      // that leaves it all zero gets no alpha channel (see Finish).
      masks[3] = is16 ? 0 : 0xFF000000;
    }
    for (int i = 0; i < 4; ++i) channels_[i] = MaskChannel(masks[i]);
    bytes_ = info.bitCount / 8;
  }

  bool HasAlpha() const { return channels_[3].mask != 0; }

  void Store(const std::uint8_t* line, int width, std::uint8_t* row, std::uint8_t* alphaRow) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t pixel = bytes_ == 2 ? GetLE16(line + 2 * x) : GetLE32(line + 4 * x);
      // Channels are kept in mask order, red first, while the buffer's rows start with blue, so
      // the indices run backwards.
      row[3 * x] = channels_[2].Value(pixel);
      row[3 * x + 1] = channels_[1].Value(pixel);
      row[3 * x + 2] = channels_[0].Value(pixel);
      if (alphaRow) {
        alphaRow[x] = channels_[3].Value(pixel);
        anyAlpha_ = anyAlpha_ || alphaRow[x] != 0;
      }
    }
  }

  bool AnyAlpha() const { return anyAlpha_; }

 private:
  MaskChannel channels_[4];
  int bytes_ = 4;
  bool anyAlpha_ = false;
};

// Expects the input to stand at the first pixel row. Each row is read whole with its padding: 5
// pixels at 24 bits make a stride of 16, of which 15 bytes are used.
void ReadUncompressed(IOReadContext& ctx, const BmpInfo& info, const std::vector<RgbTriple>& palette) {
  const int width = static_cast<int>(info.width);
  const int height = static_cast<int>(info.height);
  const std::int64_t stride = BmpStride(info.width, info.bitCount);
  bool inverted = false;
  const bool bilevel = info.bitCount == 1 && IsBlackWhite(palette, inverted);
  ctx.AllocateUncompressedImage(width, height, bilevel ? ieBW1 : ieRGB24, stride);
  TIEBitmap& bitmap = ctx.Bitmap();
  MaskedPixels masked(info);
  const bool withAlpha = (info.bitCount == 16 || info.bitCount == 32) && masked.HasAlpha();
  std::vector<std::uint8_t> line(static_cast<std::size_t>(stride));
  for (std::int64_t r = 0; r < info.height; ++r) {
    if (!ctx.Input().ReadExact(line.data(), line.size())) {
      // The rows stored so far stay in the bitmap; the loop ends here because later rows cannot be
      // read either.
      ctx.Fail("BMP pixel data truncated");
      break;
    }
    const int y = ImageRow(info, r);
    std::uint8_t* row = bitmap.Row(y);
    if (bilevel) {
      // Bilevel rows are copied as packed bits, so a width of 10 takes 2 bytes. Inverting them
      // gives 0 for black and 1 for white in either palette order.
      for (int i = 0; i < (width + 7) / 8; ++i) row[i] = inverted ? static_cast<std::uint8_t>(~line[i]) : line[i];
    } else if (info.bitCount <= 8) {
      StoreIndexRow(row, line.data(), width, info.bitCount, palette);
    } else if (info.bitCount == 24) {
      // The file's 24-bit pixels are already in blue, green, red order, so they need no
      // conversion.
      std::memcpy(row, line.data(), static_cast<std::size_t>(width) * 3);
    } else {
      masked.Store(line.data(), width, row, withAlpha ? bitmap.Alpha().Row(y) : nullptr);
    }
    ctx.ReportRows(r + 1, info.height);
  }
  // Can be decided only after the loop, because a single nonzero alpha value in any row makes the
  // channel count.
  if (withAlpha && !masked.AnyAlpha()) bitmap.DropAlpha();
}

void ReadRunLength(IOReadContext& ctx, const BmpInfo& info, const std::vector<RgbTriple>& palette) {
  const int width = static_cast<int>(info.width);
  const int height = static_cast<int>(info.height);
  ctx.AllocateImage(width, height, ieRGB24);
  TIEBitmap& bitmap = ctx.Bitmap();
  const std::vector<std::uint8_t> data = ctx.Input().ReadRest();
  // The decoder hands over one row of palette indices at a time. The palette has an entry for each
  // value of the depth, 16 for RLE4 and 256 for RLE8. CheckSupported has ruled out top-down files,
  // so ImageRow flips the rows here.
  const bool complete = DecodeBmpRle(data, width, height, info.bitCount, [&](int fileRow, const std::uint8_t* indices) {
    std::uint8_t* row = bitmap.Row(ImageRow(info, fileRow));
    for (int x = 0; x < width; ++x) std::memcpy(row + 3 * x, &palette[indices[x]], 3);
    ctx.ReportRows(fileRow + 1, height);
  });
  if (!complete) ctx.Fail("BMP run-length data truncated");
}

}  // namespace

// The steps depend on each other: the checked header gives the palette its size, and the palette
// read leaves the position that may serve as the pixel offset.
void ReadBmp(IOReadContext& ctx) {
  IOInput& input = ctx.Input();
  const BmpInfo info = ReadHeaders(input);
  CheckSupported(info);
  SetParameters(ctx.Params(), info);
  const std::vector<RgbTriple> palette = ReadPalette(input, info);
  // Data offsets that point into the headers are taken as "right after the
  // palette", where writers that leave the field 0 put the pixels.
  std::int64_t dataOffset = info.dataOffset;
  // A bare DIB comes this way too, since its dataOffset stays 0. ReadPalette has left the input
  // behind the last entry it read.
  if (dataOffset < info.paletteOffset) dataOffset = input.Position();
  if (!input.Seek(dataOffset)) throw IOCodecError("BMP pixel data offset lies outside the file");
  if (info.compression == kBmpRle4 || info.compression == kBmpRle8) {
    ReadRunLength(ctx, info, palette);
  } else {
    ReadUncompressed(ctx, info, palette);
  }
}

}  // namespace vorn
