// The EXIF resolution helpers of the WebP, AVIF, HEIF and JPEG XL codecs.
#include "operations/io/photo_metadata.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace vorn {
namespace {

// A one-directory TIFF block: XResolution, YResolution (rationals at 38 and
// 46) and, when `unit` is not 0, ResolutionUnit; big- or little-endian.
std::vector<std::uint8_t> Block(bool bigEndian, std::uint32_t x, std::uint32_t y, std::uint16_t unit) {
  // Byte positions: 8 for the header, 2 for the entry count, 3 entries of 12 and 4 for the
  // next-directory link make 50, where the x value starts; y follows at 58, and the block ends at
  // 66.
  std::vector<std::uint8_t> b;
  auto u16 = [&](std::uint16_t v) {
    if (bigEndian) {
      b.push_back(static_cast<std::uint8_t>(v >> 8));
      b.push_back(static_cast<std::uint8_t>(v));
    } else {
      b.push_back(static_cast<std::uint8_t>(v));
      b.push_back(static_cast<std::uint8_t>(v >> 8));
    }
  };
  auto u32 = [&](std::uint32_t v) {
    if (bigEndian) {
      u16(static_cast<std::uint16_t>(v >> 16));
      u16(static_cast<std::uint16_t>(v));
    } else {
      u16(static_cast<std::uint16_t>(v));
      u16(static_cast<std::uint16_t>(v >> 16));
    }
  };
  b.push_back(bigEndian ? 'M' : 'I');
  b.push_back(bigEndian ? 'M' : 'I');
  u16(42);
  u32(8);
  u16(3);
  u16(0x011A), u16(5), u32(1), u32(50);
  u16(0x011B), u16(5), u32(1), u32(58);
  // Without a unit the entry is still written, under a different tag, so the count of 3 and both
  // value positions stay right.
  u16(unit != 0 ? 0x0128 : 0x0131), u16(3), u32(1), u16(unit), u16(0);
  u32(0);
  u32(x), u32(1), u32(y), u32(1);
  return b;
}

TEST(PhotoMetadata, ResolutionIsReadInEitherByteOrderAndUnit) {
  struct TCase {
    bool bigEndian;
    std::uint32_t x, y;
    std::uint16_t unit;  // 0: no unit tag (inch)
    int dpiX, dpiY;
  };
  const TCase cases[] = {{false, 72, 96, 2, 72, 96},
                         {true, 72, 96, 2, 72, 96},
                         {false, 118, 40, 3, 300, 102},
                         {true, 200, 200, 0, 200, 200}};
  // Unit 3 is centimetres: 118 * 2.54 = 299.7 is rounded to 300 and 40 * 2.54 = 101.6 to 102.
  // Without a unit the numbers are taken as per inch.
  for (const TCase& c : cases) {
    const auto dpi = ResolutionFromExif(IOExif{Block(c.bigEndian, c.x, c.y, c.unit)});
    ASSERT_TRUE(dpi.has_value()) << c.x;
    EXPECT_EQ(dpi->x, c.dpiX);
    EXPECT_EQ(dpi->y, c.dpiY);
  }
  // A unit of "none" is only an aspect ratio; a zero resolution says nothing.
  EXPECT_FALSE(ResolutionFromExif(IOExif{Block(false, 72, 72, 1)}).has_value());
  EXPECT_FALSE(ResolutionFromExif(IOExif{Block(false, 0, 72, 2)}).has_value());
}

TEST(PhotoMetadata, DamagedBlocksHoldNoResolutionAndAreLeftAlone) {
  std::vector<std::uint8_t> whole = Block(false, 72, 72, 2);
  // Starts at 1 because an empty block is a different case, for which a minimal one is made. Even
  // 65 of the 66 bytes fail, as the last byte belongs to the y denominator.
  for (std::size_t size = 1; size < whole.size(); ++size) {
    const IOExif cut{std::vector<std::uint8_t>(whole.begin(), whole.begin() + static_cast<long>(size))};
    EXPECT_FALSE(ResolutionFromExif(cut).has_value()) << size;
    EXPECT_EQ(ExifWithResolution(cut, ExifDpi{96, 96}), cut) << size;
  }
  std::vector<std::uint8_t> huge = whole;
  // In little-endian order this is the low byte of the entry count, so 3 becomes 255.
  huge[8] = 0xFF;  // 255 entries announced in a 66-byte block
  EXPECT_FALSE(ResolutionFromExif(IOExif{huge}).has_value());
}

TEST(PhotoMetadata, WritingSetsTheResolutionInPlaceOrMakesAMinimalBlock) {
  // The source is in centimetres. Writing 72 without also changing the unit would read back as 72
  // * 2.54 = 183, so number and unit are checked together.
  const IOExif edited = ExifWithResolution(IOExif{Block(true, 118, 118, 3)}, ExifDpi{72, 144});
  EXPECT_EQ(edited.data.size(), Block(true, 1, 1, 3).size());
  const auto dpi = ResolutionFromExif(edited);
  ASSERT_TRUE(dpi.has_value());
  EXPECT_EQ(dpi->x, 72);
  EXPECT_EQ(dpi->y, 144);
  const auto minimal = ResolutionFromExif(ExifWithResolution(IOExif{}, ExifDpi{96, 97}));
  ASSERT_TRUE(minimal.has_value());
  EXPECT_EQ(minimal->x, 96);
  EXPECT_EQ(minimal->y, 97);
}

TEST(PhotoMetadata, PayloadsWithTheirPrefixesGiveTheTiffBlock) {
  const std::vector<std::uint8_t> tiff = Block(false, 72, 72, 2);
  std::vector<std::uint8_t> exifPrefix = {'E', 'x', 'i', 'f', 0, 0};
  exifPrefix.insert(exifPrefix.end(), tiff.begin(), tiff.end());
  // Four bytes, high byte first, say how many more to skip before the TIFF block: here 6, the
  // length of the Exif marker.
  std::vector<std::uint8_t> offsetPrefix = {0, 0, 0, 6, 'E', 'x', 'i', 'f', 0, 0};
  offsetPrefix.insert(offsetPrefix.end(), tiff.begin(), tiff.end());
  std::vector<std::uint8_t> zeroOffset = {0, 0, 0, 0};
  zeroOffset.insert(zeroOffset.end(), tiff.begin(), tiff.end());
  for (const auto& payload : {tiff, exifPrefix, offsetPrefix, zeroOffset}) {
    EXPECT_EQ(ExifFromPayload(payload.data(), payload.size()).data, tiff) << payload.size();
  }
  // An offset of nearly 4 GiB with only 4 bytes after it must give an empty result rather than a
  // read past the end.
  const std::vector<std::uint8_t> beyond = {0xFF, 0xFF, 0xFF, 0xF0, 'I', 'I', 42, 0};
  EXPECT_TRUE(ExifFromPayload(beyond.data(), beyond.size()).Empty());
  EXPECT_TRUE(ExifFromPayload(nullptr, 0).Empty());
}

}  // namespace
}  // namespace vorn
