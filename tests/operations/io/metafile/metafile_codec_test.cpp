/*
 * Renders WMF and EMF files to bitmaps through TImageIO and checks the size, the reported
 * parameters and whether anything was drawn. There are no reference pictures, so the main proof of
 * drawing is DrawnPixels, which counts pixels that differ from the background. WideEmf and WideWmf
 * build extreme pictures byte by byte to take the size cap through the whole load path, after
 * CappedMetafileSize has been checked alone. Loads go through LoadQuietly, so output on stderr
 * fails a test too.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "operations/io/lib_codec_test_util.h"
#include "operations/io/metafile/metafile_parts.h"

// libemf2svg leaks a few bytes per file, and fontconfig keeps its caches
// for the life of the process; neither is ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libemf2svg\nleak:libfontconfig\n"; }

namespace vorn {
namespace {

using test::LoadQuietly;
using test::TempFolder;
using test::TestData;

const std::string kWmf = "libwmf-examples/";
const std::string kEmf = "libemf2svg-tests/emf/";

bool IsBackground(RgbTriple c) { return c == kMetafileBackground; }

// The match with the background is exact: a faintly blended edge pixel counts as drawn, while a
// shape painted in the background colour doesn't count.
int DrawnPixels(TIEBitmap& image) {
  int drawn = 0;
  for (int y = 0; y < image.Height(); ++y) {
    for (int x = 0; x < image.Width(); ++x) drawn += IsBackground(test::PixelRGB(image, x, y)) ? 0 : 1;
  }
  return drawn;
}

struct SizeCase {
  const char* file;
  int width;
  int height;
};

TEST(MetafileCodec, WindowsMetafilesRenderAtTheirStoredSize) {
  // Placeable files: the box at its units per inch, shown at 96 DPI; the
  // others: the box of what they draw.
  const SizeCase cases[] = {
      {"2doorvan.wmf", 318, 115}, {"Eg.wmf", 600, 299},      {"anim0002.wmf", 394, 364}, {"ant.wmf", 211, 137},
      {"arrow01.wmf", 169, 158},  {"cell.wmf", 1055, 817},   {"fjftest.wmf", 793, 1122}, {"formula1.wmf", 222, 41},
      {"formula2.wmf", 175, 61},  {"formula3.wmf", 656, 58}, {"formula4.wmf", 245, 70},  {"fulltest.wmf", 1056, 816},
      {"sample.wmf", 302, 271},   {"sample2.wmf", 299, 129}, {"p0000001.wmf", 352, 109}, {"p0000016.wmf", 539, 36},
      {"text.wmf", 337, 453},
  };
  for (const SizeCase& c : cases) {
    auto image = LoadQuietly(TestData(kWmf + c.file));
    // Stops at the first aborted file, since its size and pixels would say nothing useful.
    ASSERT_FALSE(image->io.Aborted()) << c.file << ": " << image->io.AbortReason();
    EXPECT_EQ(image->bitmap.Width(), c.width) << c.file;
    EXPECT_EQ(image->bitmap.Height(), c.height) << c.file;
    EXPECT_EQ(image->bitmap.Kind(), ieRGB24) << c.file;
    EXPECT_GT(DrawnPixels(image->bitmap), 0) << c.file;
    const TIOParamsVals& params = image->io.Params();
    EXPECT_EQ(params.FileType, IOFileType::ioWMF);
    EXPECT_EQ(params.BitsPerSample, 8);
    EXPECT_EQ(params.SamplesPerPixel, 3);
    // The reported resolution is 300 even though placeable files are sized for 96 DPI, so it can't
    // be used to work back to the stored size.
    EXPECT_EQ(params.DpiX, 300);
    EXPECT_EQ(params.DpiY, 300);
  }
}

TEST(MetafileCodec, DrawingIsARedDiscOnTheBackground) {
  for (const char* name : {"pillow/drawing.wmf", "pillow/drawing.emf"}) {
    auto image = LoadQuietly(TestData(name));
    ASSERT_FALSE(image->io.Aborted()) << name << ": " << image->io.AbortReason();
    TIEBitmap& picture = image->bitmap;
    const RgbTriple centre = test::PixelRGB(picture, picture.Width() / 2, picture.Height() / 2);
    // Red is the last value of the triple, so the order is blue, green, red.
    EXPECT_EQ(centre, (RgbTriple{0, 0, 255})) << name;
    EXPECT_TRUE(IsBackground(test::PixelRGB(picture, 0, 0))) << name;
  }
}

TEST(MetafileCodec, EnhancedMetafilesRenderAtTheirFrameSize) {
  const SizeCase cases[] = {
      {"test-007.emf", 55, 54}, {"test-023.emf", 229, 135}, {"test-030.emf", 635, 762}, {"test-041.emf", 1122, 794},
      {"test-065.emf", 96, 96}, {"test-067.emf", 624, 468}, {"test-152.emf", 298, 231}, {"test-183.emf", 1279, 721},
  };
  // Only sizes are checked here; the sweep below covers the same folder and reports aborts.
  for (const SizeCase& c : cases) {
    auto image = LoadQuietly(TestData(kEmf + c.file));
    EXPECT_EQ(image->bitmap.Width(), c.width) << c.file;
    EXPECT_EQ(image->bitmap.Height(), c.height) << c.file;
  }
  for (const std::string& file : test::FilesIn(TestData(kEmf), ".emf")) {
    auto image = LoadQuietly(file);
    EXPECT_FALSE(image->io.Aborted()) << file << ": " << image->io.AbortReason();
    // test-030 holds only set-up records: an empty page is its picture.
    if (!file.ends_with("test-030.emf")) {
      EXPECT_GT(DrawnPixels(image->bitmap), 0) << file;
    }
    EXPECT_EQ(image->io.Params().FileType, IOFileType::ioEMF);
  }
}

// A header and an end record: a picture with nothing drawn, whose frame
// (0.01 mm) is 10 m wide and 0.3 mm high.
std::vector<std::uint8_t> WideEmf() {
  std::vector<std::uint8_t> bytes;
  auto put = [&](std::uint32_t v) {
    // Writes the low byte first whatever the host's byte order.
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  // The sizes inside the data must agree with the lists: 22 values make the 88-byte header, the 5
  // below make the 20-byte end record, and together they give the 108 bytes and 2 records stated
  // here. A change to either list has to update them.
  for (const std::uint32_t v : {1u,       88u,  0u, 0u, 37794u, 0u, 0u, 0u,    1000000u, 30u,  0x464D4520u,
                                0x10000u, 108u, 2u, 1u, 0u,     0u, 0u, 1024u, 768u,     320u, 240u}) {
    put(v);
  }
  for (const std::uint32_t v : {14u, 20u, 0u, 16u, 20u}) put(v);
  return bytes;
}

// A placeable header with a box of 60000 x 10 units at 96 per inch and an
// empty metafile.
std::vector<std::uint8_t> WideWmf() {
  // The box runs from -30000 to 30000 because a coordinate has 16 signed bits and couldn't hold
  // 60000 itself.
  std::vector<std::uint16_t> words = {0xCDD7, 0x9AC6, 0, static_cast<std::uint16_t>(-30000), 0, 30000, 10, 96, 0, 0};
  std::uint16_t checksum = 0;
  // The checksum is the XOR of the ten words before it, so it must be computed before it is
  // appended.
  for (const std::uint16_t w : words) checksum ^= w;
  words.push_back(checksum);
  // Nine header words and a three-word end record: the 12 is their total and the first 3 the
  // largest record, both in words.
  for (const std::uint16_t w : {1, 9, 0x300, 12, 0, 0, 3, 0, 0, 3, 0, 0}) words.push_back(w);
  std::vector<std::uint8_t> bytes;
  for (const std::uint16_t w : words) {
    bytes.push_back(static_cast<std::uint8_t>(w));
    bytes.push_back(static_cast<std::uint8_t>(w >> 8));
  }
  return bytes;
}

TEST(MetafileCodec, LargerSideIsCappedAndTheOtherFollowsByIntegerDivision) {
  // A side of exactly 16000 is left alone. For 16001 x 8000 the height is 8000 * 16000 / 16001 =
  // 7999, rounded down; for 60000 x 2 the division gives 0 and the result is raised to 1.
  const struct {
    int width, height, expectedWidth, expectedHeight;
  } cases[] = {
      {16000, 9000, 16000, 9000}, {16001, 8000, 16000, 7999}, {32000, 10, 16000, 5},
      {10, 40000, 4, 16000},      {60000, 2, 16000, 1},       {1, 1, 1, 1},
  };
  for (const auto& c : cases) {
    const MetafileSize size = CappedMetafileSize(c.width, c.height);
    EXPECT_EQ(size.width, c.expectedWidth) << c.width << "x" << c.height;
    EXPECT_EQ(size.height, c.expectedHeight) << c.width << "x" << c.height;
  }
  TempFolder folder;
  test::WriteBytes(folder.File("wide.emf"), WideEmf());
  auto emf = LoadQuietly(folder.File("wide.emf"));
  ASSERT_FALSE(emf->io.Aborted()) << emf->io.AbortReason();
  EXPECT_EQ(emf->bitmap.Width(), 16000);
  // The frame is about 33333 times as wide as high, so at 16000 pixels the height falls below one
  // pixel and the minimum of 1 applies.
  EXPECT_EQ(emf->bitmap.Height(), 1);
  // A page with nothing drawn is a successful load, not an abort.
  EXPECT_EQ(DrawnPixels(emf->bitmap), 0);
  test::WriteBytes(folder.File("wide.wmf"), WideWmf());
  auto wmf = LoadQuietly(folder.File("wide.wmf"));
  ASSERT_FALSE(wmf->io.Aborted()) << wmf->io.AbortReason();
  EXPECT_EQ(wmf->bitmap.Width(), 16000);
  // At 96 units per inch and 96 DPI a unit is one pixel, so the height is 10 * 16000 / 60000 = 2.
  EXPECT_EQ(wmf->bitmap.Height(), 2);
}

TEST(MetafileCodec, DamagedFilesAbortOrRenderWithoutCrashing) {
  for (const std::string& file : test::FilesIn(TestData("libemf2svg-tests/emf-corrupted"), ".emf")) {
    // No result is demanded of the folder as a whole; each file only has to return without
    // printing.
    LoadQuietly(file);
  }
  EXPECT_TRUE(
      LoadQuietly(TestData("libemf2svg-tests/emf-corrupted/bad_corrupted_2014-12-02-215428.emf"))->io.Aborted());
  TempFolder folder;
  for (const double fraction : {0.0, 0.01, 0.3, 0.7}) {
    auto wmf = LoadQuietly(test::TruncatedCopy(folder, TestData(kWmf + "fulltest.wmf"), "cut.wmf", fraction));
    // Fraction 0.0 leaves an empty file and 0.01 just its first bytes, so both must abort. The
    // longer cuts may abort or render what is left.
    if (fraction < 0.02) {
      EXPECT_TRUE(wmf->io.Aborted()) << fraction;
    }
    auto emf = LoadQuietly(test::TruncatedCopy(folder, TestData(kEmf + "test-067.emf"), "cut.emf", fraction));
    if (fraction < 0.02) {
      EXPECT_TRUE(emf->io.Aborted()) << fraction;
    }
  }
  // A metafile has no writer: saving creates nothing.
  TIEBitmap picture;
  // With a real picture in the buffer, an empty source can't be the cause of the abort.
  test::MakeCodedRGB(picture, 4, 4);
  TImageIO io(&picture);
  io.SaveToFile(folder.File("out.wmf"));
  EXPECT_TRUE(io.Aborted());
  EXPECT_FALSE(test::FileExists(folder.File("out.wmf")));
}

}  // namespace
}  // namespace vorn
