// The byte repairs made before libwmf reads a metafile: they change only
// the values that would make it allocate or draw without bound, and stop
// safely on damaged records.
#include "operations/io/metafile/wmf_repairs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "operations/io/le_bytes.h"

namespace vorn {
namespace {

void Put16(std::vector<std::uint8_t>& bytes, std::uint16_t v) {
  bytes.push_back(static_cast<std::uint8_t>(v));
  bytes.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(std::vector<std::uint8_t>& bytes, std::uint32_t v) {
  Put16(bytes, static_cast<std::uint16_t>(v));
  Put16(bytes, static_cast<std::uint16_t>(v >> 16));
}

// A standard 18-byte header claiming `largestRecord` words.
std::vector<std::uint8_t> Header(std::uint32_t largestRecord) {
  std::vector<std::uint8_t> bytes;
  Put16(bytes, 1);  // in memory
  Put16(bytes, 9);  // header words
  Put16(bytes, 0x0300);
  Put32(bytes, 0);  // file size, not used here
  Put16(bytes, 0);
  Put32(bytes, largestRecord);
  Put16(bytes, 0);
  return bytes;
}

// CREATEFONTINDIRECT with the given height and width, then the end record.
void AddFont(std::vector<std::uint8_t>& bytes, std::int16_t height, std::int16_t width) {
  Put32(bytes, 3 + 9);
  Put16(bytes, 0x02FB);
  Put16(bytes, static_cast<std::uint16_t>(height));
  Put16(bytes, static_cast<std::uint16_t>(width));
  for (int i = 0; i < 7; ++i) Put16(bytes, 0);
}

void AddEnd(std::vector<std::uint8_t>& bytes) {
  Put32(bytes, 3);
  Put16(bytes, 0);
}

TEST(WmfRepairs, FontsWithoutHeightGetTheDefaultOthersStay) {
  std::vector<std::uint8_t> file = Header(12);
  AddFont(file, 0, 20);
  AddFont(file, -20, 0);
  AddEnd(file);
  GiveFontsAHeight(file);
  EXPECT_EQ(static_cast<std::int16_t>(GetLE16(file.data() + 18 + 6)), kDefaultFontHeight);
  EXPECT_EQ(static_cast<std::int16_t>(GetLE16(file.data() + 18 + 8)), 20) << "the width stays";
  EXPECT_EQ(static_cast<std::int16_t>(GetLE16(file.data() + 18 + 24 + 6)), -20);
}

TEST(WmfRepairs, DamagedRecordSizesStopTheWalk) {
  for (std::uint32_t words : {0u, 2u, 0xFFFFFFFFu}) {
    std::vector<std::uint8_t> file = Header(12);
    Put32(file, words);
    Put16(file, 0x02FB);
    Put16(file, 0);
    const std::vector<std::uint8_t> before = file;
    GiveFontsAHeight(file);
    if (words < 3) {
      EXPECT_EQ(file, before) << words;  // unreadable record: nothing is touched
    }
  }
  std::vector<std::uint8_t> tiny = {1, 0};
  GiveFontsAHeight(tiny);
  EXPECT_EQ(tiny.size(), 2u);
}

TEST(WmfRepairs, LargestRecordIsCutToTheFileOnlyWhenItExceedsIt) {
  std::vector<std::uint8_t> file = Header(0x54001F96);
  AddEnd(file);
  BoundLargestRecord(file);
  const std::uint32_t cut = GetLE32(file.data() + 12);
  EXPECT_EQ(cut, file.size() / 2);

  std::vector<std::uint8_t> honest = Header(3);
  AddEnd(honest);
  const std::vector<std::uint8_t> before = honest;
  BoundLargestRecord(honest);
  EXPECT_EQ(honest, before);
}

}  // namespace
}  // namespace vorn
