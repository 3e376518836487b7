/*
 * Patches metafile bytes in memory: one function lowers an overstated largest-record size, the
 * other gives zero-height fonts a default height. Both look for a placeable header first to find
 * where the standard one starts, and neither changes the file's length. The little-endian helpers
 * do no bounds checks, so callers compare sizes beforehand.
 */
#include "operations/io/wmf_repairs.h"

#include <algorithm>

namespace vorn {
namespace {

constexpr std::uint16_t kCreateFontIndirect = 0x02FB;
constexpr std::size_t kRecordHeaderBytes = 6;  // size in words (4), function (2)

std::uint32_t Le32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return static_cast<std::uint32_t>(WmfLe16(bytes, at, false) | WmfLe16(bytes, at + 2, false) << 16);
}

void PutLe16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t value) {
  bytes[at] = static_cast<std::uint8_t>(value);
  bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// Where the standard header starts.
std::size_t MetaHeaderStart(const std::vector<std::uint8_t>& file) {
  return HasPlaceableHeader(file) ? kWmfPlaceableHeaderBytes : 0;
}

}  // namespace

// The bytes 0xFF 0xFF read as -1 when signed and 65535 when not.
std::int64_t WmfLe16(const std::vector<std::uint8_t>& bytes, std::size_t at, bool isSigned) {
  const auto value = static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
  return isSigned ? static_cast<std::int16_t>(value) : value;
}

bool HasPlaceableHeader(const std::vector<std::uint8_t>& file) {
  return file.size() >= kWmfPlaceableHeaderBytes && Le32(file, 0) == kWmfPlaceableKey;
}

void BoundLargestRecord(std::vector<std::uint8_t>& file) {
  const std::size_t at = MetaHeaderStart(file) + 12;
  if (file.size() < at + 4) return;
  // The field counts 16-bit words, so a 1000-byte file caps it at 500.
  const auto words = static_cast<std::uint32_t>(std::min<std::size_t>(file.size() / 2, 0xFFFFFFFFu));
  if (Le32(file, at) <= words) return;
  PutLe16(file, at, static_cast<std::uint16_t>(words));
  PutLe16(file, at + 2, static_cast<std::uint16_t>(words >> 16));
}

void GiveFontsAHeight(std::vector<std::uint8_t>& file) {
  const std::size_t header = MetaHeaderStart(file);
  if (file.size() < header + 4) return;
  // The header gives its own size in words.
  std::size_t at = header + 2 * static_cast<std::size_t>(WmfLe16(file, header + 2, false));
  while (at + kRecordHeaderBytes <= file.size()) {
    const std::uint64_t words = Le32(file, at);
    const auto function = static_cast<std::uint16_t>(WmfLe16(file, at + 4, false));
    // A record's own header takes 3 words; requiring that many also guarantees that the walk moves
    // forward.
    if (words < 3 || function == 0) return;  // damaged, or the end record
    const std::size_t height = at + kRecordHeaderBytes;
    if (function == kCreateFontIndirect && height + 2 <= file.size() && WmfLe16(file, height, true) == 0) {
      PutLe16(file, height, static_cast<std::uint16_t>(kDefaultFontHeight));
    }
    // Comparing against the words left stops at a record that overruns the file before the
    // position is advanced.
    if (words > (file.size() - at) / 2) return;
    at += 2 * static_cast<std::size_t>(words);
  }
}

}  // namespace vorn
