// Windows icon and cursor files: the layout shared by the reader and the
// writer, and the two entry points that ico_codec.cpp registers (.ico read
// and write, .cur read).
//
// A file is a 6-byte header (reserved 0, type 1 for icons or 2 for cursors,
// entry count), a directory of 16-byte entries (width, height, colour
// count, reserved, planes or hot spot x, bit count or hot spot y, data size,
// data offset) and each entry's picture: a device-independent bitmap whose
// height counts the colour rows and the 1-bit AND mask rows, or a PNG file.
#pragma once

#include <cstdint>

#include "operations/io/codec.h"

namespace vorn {

inline constexpr int kIconHeaderBytes = 6;
inline constexpr int kIconEntryBytes = 16;
inline constexpr int kIconTypeIcon = 1;
inline constexpr int kIconTypeCursor = 2;
inline constexpr int kDibHeaderBytes = 40;
inline constexpr std::int64_t kEntrySizeAt = 8;
inline constexpr std::int64_t kEntryOffsetAt = 12;

// Rows of a device-independent bitmap are padded to 32 bits.
inline std::int64_t DibStride(std::int64_t width, int bitsPerPixel) { return (width * bitsPerPixel + 31) / 32 * 4; }

// Loads the largest picture of the file (ties: the deepest, then the first)
// into ieRGB24 with an alpha channel when any pixel is not opaque. Icons
// have no resolution, so loads give 300 x 300.
void ReadIconFile(IOReadContext& ctx);
// Writes one 32-bit picture with alpha and AND mask.
void WriteIconFile(IOWriteContext& ctx);

}  // namespace vorn
