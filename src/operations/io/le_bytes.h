// Little-endian integers in file headers: reading them from a byte block,
// overwriting them in one and appending them to one. Pure functions; the caller checks that the
// block holds the bytes it asks for.
#pragma once

#include <cstdint>
#include <vector>

namespace vorn {

inline std::uint16_t GetLE16(const std::uint8_t* bytes) { return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8); }

inline std::uint32_t GetLE32(const std::uint8_t* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

inline void SetLE16(std::uint8_t* bytes, std::uint16_t value) {
  bytes[0] = static_cast<std::uint8_t>(value);
  bytes[1] = static_cast<std::uint8_t>(value >> 8);
}

inline void SetLE32(std::uint8_t* bytes, std::uint32_t value) {
  SetLE16(bytes, static_cast<std::uint16_t>(value));
  SetLE16(bytes + 2, static_cast<std::uint16_t>(value >> 16));
}

inline void PutLE16(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

inline void PutLE32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  PutLE16(out, value & 0xFFFF);
  PutLE16(out, value >> 16);
}

}  // namespace vorn
