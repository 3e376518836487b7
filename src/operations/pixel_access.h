// Single-pixel access policies for the geometry loops, so that one loop
// serves 1-bit rows (eight pixels per byte, most significant bit first,
// set = white) and rows of whole-byte pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vorn {

struct BitSamples {
  static int Get(const std::uint8_t* row, int x) { return (row[x >> 3] >> (7 - (x & 7))) & 1; }
  static void Put(std::uint8_t* row, int x, int white) {
    const auto mask = static_cast<std::uint8_t>(0x80 >> (x & 7));
    if (white != 0) {
      row[x >> 3] |= mask;
    } else {
      row[x >> 3] &= static_cast<std::uint8_t>(~mask);
    }
  }
  static void Copy(const std::uint8_t* in, int sx, std::uint8_t* out, int dx) { Put(out, dx, Get(in, sx)); }
};

// `Bytes` bytes per pixel; Get and Put read the first byte only.
template <std::size_t Bytes>
struct ByteSamples {
  static int Get(const std::uint8_t* row, int x) { return row[static_cast<std::size_t>(x) * Bytes]; }
  static void Put(std::uint8_t* row, int x, int value) {
    row[static_cast<std::size_t>(x) * Bytes] = static_cast<std::uint8_t>(value);
  }
  static void Copy(const std::uint8_t* in, int sx, std::uint8_t* out, int dx) {
    std::memcpy(out + static_cast<std::size_t>(dx) * Bytes, in + static_cast<std::size_t>(sx) * Bytes, Bytes);
  }
};

}  // namespace vorn
