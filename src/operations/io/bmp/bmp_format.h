// Windows and OS/2 bitmap layout shared by the BMP reader and writer.
#pragma once

#include <cstdint>

#include "operations/io/codec.h"
#include "operations/io/resolution.h"

namespace vorn {

inline constexpr int kBmpFileHeaderSize = 14;
inline constexpr int kBmpCoreHeaderSize = 12;  // OS/2 1.x
inline constexpr int kBmpInfoHeaderSize = 40;  // Windows 3
inline constexpr int kBmpOs2v2HeaderSize = 64;
inline constexpr int kBmpV5HeaderSize = 124;  // the largest header we read

enum BmpCompression : std::uint32_t {
  kBmpRgb = 0,
  kBmpRle8 = 1,
  kBmpRle4 = 2,
  kBmpBitFields = 3,
  kBmpJpeg = 4,
  kBmpPng = 5,
  kBmpAlphaBitFields = 6,
};

// Bytes of one stored row: padded to a multiple of 4.
inline std::int64_t BmpStride(std::int64_t width, int bitCount) { return (width * bitCount + 31) / 32 * 4; }

void ReadBmp(IOReadContext& ctx);
void WriteBmp(IOWriteContext& ctx);

}  // namespace vorn
