/*
 * Checks raw photo loading through LibRaw without needing a real camera file. DngBuilder collects
 * TIFF tags and lays them out with the pixels as one file in memory, and SmallDng uses it to make
 * a tiny mosaic with a dark and a bright half. The tests write that file under several raw
 * extensions and compare the developed halves, then show that stubs, a cut file, a renamed JPEG
 * and an empty file end in an aborted load.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "operations/io/lib_codec_test_util.h"

namespace vorn {
namespace {

using test::LoadQuietly;
using test::TempFolder;
using test::TestData;

// A little-endian TIFF with one directory, enough for a DNG that LibRaw
// develops: the tags are given in ascending order.
class DngBuilder {
 public:
  // The bytes must already be little-endian, and count is the number of values, not of bytes: two
  // shorts are 4 bytes but count 2.
  void Add(std::uint16_t tag, std::uint16_t type, std::vector<std::uint8_t> bytes, std::uint32_t count) {
    entries_.push_back({tag, type, count, std::move(bytes)});
  }
  void Short(std::uint16_t tag, std::vector<std::uint16_t> values) {
    std::vector<std::uint8_t> bytes;
    for (const auto v : values) Put(bytes, v, 2);
    Add(tag, 3, bytes, static_cast<std::uint32_t>(values.size()));
  }
  void Long(std::uint16_t tag, std::uint32_t value) {
    std::vector<std::uint8_t> bytes;
    Put(bytes, value, 4);
    Add(tag, 4, bytes, 1);
  }
  void Bytes(std::uint16_t tag, std::vector<std::uint8_t> values) {
    const auto count = static_cast<std::uint32_t>(values.size());
    Add(tag, 1, std::move(values), count);
  }
  // The closing zero belongs to the value and is counted, so "Vorn" takes 5 bytes and no longer
  // fits inside its directory entry.
  void Ascii(std::uint16_t tag, const std::string& text) {
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    bytes.push_back(0);
    const auto count = static_cast<std::uint32_t>(bytes.size());
    Add(tag, 2, std::move(bytes), count);
  }
  // Each value is a numerator and a denominator of 4 bytes each, so nine of them take 72 bytes.
  // All share the one denominator.
  void SignedRationals(std::uint16_t tag, const std::vector<std::int32_t>& numerators, std::int32_t denominator) {
    std::vector<std::uint8_t> bytes;
    for (const auto n : numerators) {
      Put(bytes, static_cast<std::uint32_t>(n), 4);
      Put(bytes, static_cast<std::uint32_t>(denominator), 4);
    }
    Add(tag, 10, bytes, static_cast<std::uint32_t>(numerators.size()));
  }

  // The file, with `pixels` as its single strip (the strip tags are added).
  std::vector<std::uint8_t> Build(const std::vector<std::uint8_t>& pixels) {
    // The 2 stands for the strip offset and strip size tags, which are added below once the layout
    // is known. Since they stay in entries_, a builder is good for one Build call.
    const std::size_t count = entries_.size() + 2;
    // The file runs in this order: 8 header bytes, a 2-byte entry count, 12 bytes per entry, a
    // 4-byte link to the next directory, the long values, the pixels. SmallDng sets 16 tags, so
    // its long values start at 8 + 2 + 18 * 12 + 4 = 230; they take 92 bytes and the pixels start
    // at 322.
    std::size_t dataOffset = 8 + 2 + count * 12 + 4;
    std::size_t extra = 0;
    for (const auto& e : entries_) extra += e.bytes.size() > 4 ? e.bytes.size() : 0;
    Long(273, static_cast<std::uint32_t>(dataOffset + extra));
    Long(279, static_cast<std::uint32_t>(pixels.size()));
    // TIFF wants the directory in ascending tag order, and the two strip tags were appended last.
    std::ranges::sort(entries_, {}, &Entry::tag);
    std::vector<std::uint8_t> file = {'I', 'I', 42, 0, 8, 0, 0, 0};
    std::vector<std::uint8_t> data;
    Put(file, static_cast<std::uint32_t>(count), 2);
    for (const auto& e : entries_) {
      Put(file, e.tag, 2);
      Put(file, e.type, 2);
      Put(file, e.count, 4);
      // Values of up to 4 bytes sit in the entry itself, padded with zeros. Longer ones go to the
      // data area and the entry holds their file offset, which must be taken before the value is
      // appended.
      if (e.bytes.size() <= 4) {
        std::vector<std::uint8_t> inline4 = e.bytes;
        inline4.resize(4, 0);
        file.insert(file.end(), inline4.begin(), inline4.end());
      } else {
        Put(file, static_cast<std::uint32_t>(dataOffset + data.size()), 4);
        data.insert(data.end(), e.bytes.begin(), e.bytes.end());
      }
    }
    // A zero link says that no further directory follows.
    Put(file, 0, 4);
    file.insert(file.end(), data.begin(), data.end());
    file.insert(file.end(), pixels.begin(), pixels.end());
    return file;
  }

 private:
  struct Entry {
    std::uint16_t tag;
    std::uint16_t type;
    std::uint32_t count;
    std::vector<std::uint8_t> bytes;
  };
  // Writes the lowest byte first, as the "II" header promises: 3000 in two bytes becomes 0xB8,
  // 0x0B. A size above 4 would shift by more than the value has.
  static void Put(std::vector<std::uint8_t>& bytes, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  }
  std::vector<Entry> entries_;
};

// A 64 x 64 Bayer mosaic, dark on the left half and bright on the right.
std::vector<std::uint8_t> SmallDng() {
  constexpr int kSide = 64;
  std::vector<std::uint8_t> pixels;
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const std::uint16_t value = x < kSide / 2 ? 3000 : 40000;
      pixels.push_back(static_cast<std::uint8_t>(value));
      pixels.push_back(static_cast<std::uint8_t>(value >> 8));
    }
  }
  DngBuilder dng;
  dng.Long(254, 0);
  dng.Long(256, kSide);
  dng.Long(257, kSide);
  dng.Short(258, {16});
  dng.Short(259, {1});
  dng.Short(262, {32803});  // colour filter array
  dng.Ascii(271, "Vorn");
  dng.Ascii(272, "Test");
  dng.Short(277, {1});
  dng.Long(278, kSide);
  dng.Short(33421, {2, 2});
  dng.Bytes(33422, {0, 1, 1, 2});  // RGGB
  dng.Bytes(50706, {1, 4, 0, 0});
  dng.Ascii(50708, "Vorn Test");
  // A 3 x 3 identity matrix: 10000 / 10000 is 1 on the diagonal, and the rest is 0.
  dng.SignedRationals(50721, {10000, 0, 0, 0, 10000, 0, 0, 0, 10000}, 10000);
  dng.Short(50778, {21});
  return dng.Build(pixels);
}

TEST(RawCodec, DevelopsAMosaicAtItsSize) {
  TempFolder folder;
  // LibRaw knows the camera by content: a DNG named as any raw extension.
  for (const char* name : {"shot.nef", "shot.raw", "shot.dcr"}) {
    test::WriteBytes(folder.File(name), SmallDng());
    auto image = LoadQuietly(folder.File(name));
    ASSERT_FALSE(image->io.Aborted()) << name << ": " << image->io.AbortReason();
    EXPECT_EQ(image->bitmap.Width(), 64);
    EXPECT_EQ(image->bitmap.Height(), 64);
    EXPECT_EQ(image->io.Params().FileType, IOFileType::ioRAW);
    EXPECT_EQ(image->io.Params().SamplesPerPixel, 3);
    // Columns 10 and 54 lie far from the edge at column 32, where interpolating the mosaic mixes
    // both halves. The margin of 40 asks for a clear difference without fixing the exact developed
    // values.
    const RgbTriple dark = test::PixelRGB(image->bitmap, 10, 32);
    const RgbTriple bright = test::PixelRGB(image->bitmap, 54, 32);
    EXPECT_LT(dark.g + 40, bright.g) << name;
    // Two points in the dark half must be equal, so a flat area has to stay flat from top to
    // bottom.
    EXPECT_EQ(test::PixelRGB(image->bitmap, 10, 10), test::PixelRGB(image->bitmap, 12, 50)) << name;
  }
}

TEST(RawCodec, HeaderOnlyStubsFailCleanly) {
  for (const char* name : {"CanonRaw.crw", "CanonRaw.cr2", "Nikon.nef", "FujiFilm.raf", "Minolta.mrw", "Sigma.x3f",
                           "SigmaDP2.x3f", "KyoceraRaw.raw"}) {
    auto image = LoadQuietly(TestData(std::string("exiftool-stubs/") + name));
    EXPECT_TRUE(image->io.Aborted()) << name;
  }
}

TEST(RawCodec, CutMosaicAndNonRawFilesFailCleanly) {
  TempFolder folder;
  std::vector<std::uint8_t> cut = SmallDng();
  // Half of the 8514 bytes is 4257, well past the directory and its values, which end at 322. The
  // header is therefore intact and only the pixel data falls short.
  cut.resize(cut.size() / 2);
  test::WriteBytes(folder.File("cut.nef"), cut);
  EXPECT_TRUE(LoadQuietly(folder.File("cut.nef"))->io.Aborted());
  // The extension promises a raw file while the content is a JPEG, so the load must abort rather
  // than hand back the JPEG picture.
  EXPECT_TRUE(LoadQuietly(test::CopyAs(folder, TestData("pillow/hopper.jpg"), "photo.orf"))->io.Aborted());
  test::WriteBytes(folder.File("empty.pef"), {});
  EXPECT_TRUE(LoadQuietly(folder.File("empty.pef"))->io.Aborted());
}

}  // namespace
}  // namespace vorn
