/*
 * Corrects header and record values in place in a metafile held in memory; the buffer's length
 * never changes. Each repair first finds the standard header, which follows the placeable one when
 * there is one, and leaves a file too short for the needed fields alone.
 */
#include "operations/io/metafile/wmf_repairs.h"

#include <algorithm>

#include "operations/io/le_bytes.h"

namespace vorn {
namespace {

constexpr std::uint16_t kCreateFontIndirect = 0x02FB;
constexpr std::size_t kRecordHeaderBytes = 6;  // size in words (4), function (2)

// Where the standard header starts.
std::size_t MetaHeaderStart(const std::vector<std::uint8_t>& file) {
  return HasPlaceableHeader(file) ? kWmfPlaceableHeaderBytes : 0;
}

}  // namespace

bool HasPlaceableHeader(const std::vector<std::uint8_t>& file) {
  return file.size() >= kWmfPlaceableHeaderBytes && GetLE32(file.data()) == kWmfPlaceableKey;
}

void BoundLargestRecord(std::vector<std::uint8_t>& file) {
  const std::size_t at = MetaHeaderStart(file) + 12;
  if (file.size() < at + 4) return;
  // A 1000-byte file gives 500 words: a claim of 70000 becomes 500, while a claim of 400 stays as
  // it is.
  const auto words = static_cast<std::uint32_t>(std::min<std::size_t>(file.size() / 2, 0xFFFFFFFFu));
  if (GetLE32(file.data() + at) <= words) return;
  SetLE32(file.data() + at, words);
}

void GiveFontsAHeight(std::vector<std::uint8_t>& file) {
  const std::size_t header = MetaHeaderStart(file);
  if (file.size() < header + 4) return;
  // The header gives its own size in words.
  std::size_t at = header + 2 * static_cast<std::size_t>(GetLE16(file.data() + header + 2));
  while (at + kRecordHeaderBytes <= file.size()) {
    const std::uint64_t words = GetLE32(file.data() + at);
    const std::uint16_t function = GetLE16(file.data() + at + 4);
    if (words < 3 || function == 0) return;  // damaged, or the end record
    const std::size_t height = at + kRecordHeaderBytes;
    if (function == kCreateFontIndirect && height + 2 <= file.size() && GetLE16(file.data() + height) == 0) {
      SetLE16(file.data() + height, static_cast<std::uint16_t>(kDefaultFontHeight));
    }
    // Dividing the remaining bytes avoids doubling an unchecked size, and a record running past
    // the end stops the walk. Since words is at least 3 here, each step advances 6 bytes or more
    // and the loop must end.
    if (words > (file.size() - at) / 2) return;
    at += 2 * static_cast<std::size_t>(words);
  }
}

}  // namespace vorn
