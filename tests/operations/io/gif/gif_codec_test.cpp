/*
 * Checks the GIF reader and writer by loading sample files and by saving small generated pictures
 * and loading them back. The reference suite is driven by its own text files: a list names the
 * cases, each case's .conf gives the input, the announced size and a raw RGBA dump, and the
 * decoded first frame is compared with that dump pixel by pixel. Damaged files are held to a
 * weaker rule, an abort or a picture with a width, except where a test names files that must
 * abort. Round trips demand exact pixels as long as the colours fit a GIF palette, and only
 * closeness beyond that.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "operations/io/lib_codec_test_util.h"

namespace vorn {
namespace {

using test::Load;
using test::LoadQuietly;
using test::LoadValid;
using test::MaxDifference;
using test::TempFolder;
using test::TestData;

const std::string kSuite = "gdk-pixbuf-tests/test-images/gif-test-suite/";

// A case of the GIF suite: "key = value" lines of its .conf file.
std::map<std::string, std::string> ReadConf(const std::string& path) {
  // A key found in both accepted sections keeps its first value, since emplace does not overwrite.
  // An unreadable file gives an empty map, so the caller's at() throws and the test fails instead
  // of comparing nothing.
  std::map<std::string, std::string> values;
  std::ifstream in(path);
  std::string line;
  std::string section;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      section = line;
      continue;
    }
    // The key ends at the first space, the value starts after " = ". A line such as "frames ="
    // with nothing behind it has no " = ", so its value becomes the empty string, which the suite
    // test reads as "no frames".
    const auto equals = line.find(" = ");
    const std::string key = line.substr(0, line.find(' '));
    const std::string value = equals == std::string::npos ? "" : line.substr(equals + 3);
    // The first frame's pixels are all this test needs.
    if (section == "[frame0]" || section == "[config]") values.emplace(key, value);
  }
  return values;
}

std::vector<std::string> SuiteCases() {
  // A missing list yields no cases rather than an error; the count at the end of the suite test is
  // what turns that into a failure.
  std::vector<std::string> cases;
  std::ifstream in(TestData(kSuite + "TESTS"));
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line[0] != '#') cases.push_back(line);
  }
  return cases;
}

// Compares with the suite's RGBA frame: colour where opaque, alpha always.
std::string CompareWithRgba(TIEBitmap& image, const std::vector<std::uint8_t>& rgba) {
  // Returns the first mismatch in reading order, or an empty string when all pixels agree. The
  // caller must have checked that rgba holds width x height x 4 bytes, because the indexing here
  // is unchecked.
  for (int y = 0; y < image.Height(); ++y) {
    for (int x = 0; x < image.Width(); ++x) {
      // Four bytes per pixel, rows without padding: in a picture 10 wide, pixel (3, 2) starts at
      // byte (2 * 10 + 3) * 4 = 92.
      const std::uint8_t* expected = &rgba[(static_cast<std::size_t>(y) * image.Width() + x) * 4];
      // A picture without an alpha channel counts as fully opaque, so it still fails where the
      // reference has a transparent pixel.
      const int alpha = image.HasAlpha() ? image.Alpha().Row(y)[x] : 255;
      const std::string where = " at " + std::to_string(x) + "," + std::to_string(y);
      if (alpha != expected[3]) return "alpha " + std::to_string(alpha) + where;
      const RgbTriple c = test::PixelRGB(image, x, y);
      if (alpha != 0 && (c.r != expected[0] || c.g != expected[1] || c.b != expected[2])) return "colour" + where;
    }
  }
  return "";
}

TEST(GifCodec, FirstFrameOfEverySuiteCaseMatchesItsReference) {
  int compared = 0;
  for (const std::string& name : SuiteCases()) {
    const auto conf = ReadConf(TestData(kSuite + name + ".conf"));
    auto image = LoadQuietly(TestData(kSuite + conf.at("input")));
    const std::string& frames = conf.at("frames");
    if (frames.empty()) {
      // Nothing decodable: refusing is right, a picture of the announced
      // size (for example with a colour index beyond the table) is tolerated.
      if (!image->io.Aborted()) {
        EXPECT_EQ(std::to_string(image->bitmap.Width()), conf.at("width")) << name;
      }
      continue;
    }
    // Fatal, unlike the pixel comparison below: one wrong size ends the test and the remaining
    // cases are not run. It stands before the max-codes exception so that the announced width is
    // checked there too.
    ASSERT_EQ(std::to_string(image->bitmap.Width()), conf.at("width")) << name;
    // giflib refuses an initial code size above 8 bits, which this case
    // uses; the screen is still allocated at its announced size.
    if (name == "max-codes") {
      EXPECT_TRUE(image->io.Aborted());
      continue;
    }
    ASSERT_EQ(std::to_string(image->bitmap.Height()), conf.at("height")) << name;
    const auto rgba = test::ReadBytes(TestData(kSuite + conf.at("pixels")));
    // Guards the unchecked indexing in CompareWithRgba against a short reference file.
    ASSERT_EQ(rgba.size(), std::size_t{4} * image->bitmap.Width() * image->bitmap.Height()) << name;
    EXPECT_EQ(CompareWithRgba(image->bitmap, rgba), "") << name;
    ++compared;
  }
  // Keeps the test from passing on an empty or mostly skipped list; cases without frames and
  // max-codes do not count.
  EXPECT_GT(compared, 50);
}

TEST(GifCodec, ScreenWithoutSizeIsRefused) {
  for (const char* name : {"zero-width.gif", "zero-height.gif", "zero-size.gif"}) {
    auto image = LoadQuietly(TestData(kSuite + name));
    EXPECT_TRUE(image->io.Aborted()) << name;
  }
  EXPECT_TRUE(LoadQuietly(TestData("pillow/zero_width.gif"))->io.Aborted());
}

TEST(GifCodec, PaletteFileMatchesTheSamePictureAsBmp) {
  auto gif = LoadValid(TestData("libtiff-test-images/palette-1c-8b.gif"));
  auto bmp = LoadValid(TestData("libtiff-test-images/palette-1c-8b.bmp"));
  EXPECT_FALSE(gif->bitmap.HasAlpha());
  EXPECT_EQ(MaxDifference(gif->bitmap, bmp->bitmap), 0);
}

TEST(GifCodec, FillsParametersFromTheFile) {
  auto animation = LoadValid(TestData(kSuite + "animation.gif"));
  const auto conf = ReadConf(TestData(kSuite + "animation.conf"));
  const std::string frames = conf.at("frames");
  // The frame list is separated by commas, so two commas mean three frames.
  EXPECT_EQ(animation->io.Params().ImageCount, static_cast<int>(std::count(frames.begin(), frames.end(), ',') + 1));
  EXPECT_EQ(animation->io.Params().SamplesPerPixel, 1);
  // GIF has no field for dots per inch, so this value is not read from the file.
  EXPECT_EQ(animation->io.Params().DpiX, 300);
  EXPECT_EQ(animation->io.Params().FileType, IOFileType::ioGIF);

  auto interlaced = LoadValid(TestData(kSuite + "interlace.gif"));
  EXPECT_TRUE(interlaced->io.Params().GIF_Interlaced);

  auto transparent = LoadValid(TestData(kSuite + "transparent.gif"));
  EXPECT_TRUE(transparent->io.Params().GIF_Transparent);
  EXPECT_TRUE(transparent->bitmap.HasAlpha());

  auto depth1 = LoadValid(TestData(kSuite + "depth1.gif"));
  EXPECT_EQ(depth1->io.Params().BitsPerSample, 1);
}

// For the collected files either outcome is accepted, but a load that reports success must leave a
// picture with a width. The four files named at the end must abort.
TEST(GifCodec, BrokenFilesAbortOrLoadWithoutCrashingOrPrinting) {
  std::vector<std::string> files = test::FilesIn(TestData("imagetestsuite/gif"));
  for (const auto& f : test::FilesIn(TestData("gdk-pixbuf-tests/test-images/fail"), ".gif")) files.push_back(f);
  for (const auto& f : test::FilesIn(TestData("pillow"), ".gif")) files.push_back(f);
  for (const auto& f : files) {
    auto image = LoadQuietly(f);
    if (!image->io.Aborted()) {
      EXPECT_GT(image->bitmap.Width(), 0) << f;
    }
  }
  for (const char* name : {"invalid.1.gif", "invalid.2.gif", "invalid.3.gif", "hang_114.gif"}) {
    EXPECT_TRUE(Load(TestData(std::string("gdk-pixbuf-tests/test-images/fail/") + name))->io.Aborted()) << name;
  }
}

TEST(GifCodec, TruncatedFileKeepsTheRowsBeforeTheCutAtTheAnnouncedSize) {
  TempFolder folder;
  const std::string source = TestData("commons-imaging/gif/single/1/Oregon Scientific DS6639 - DSC_0307 - small.gif");
  auto whole = LoadValid(source);
  auto cut = LoadQuietly(test::TruncatedCopy(folder, source, "cut.gif", 0.5));
  EXPECT_TRUE(cut->io.Aborted());
  // Both sizes are asserted first because the pixel reads below use the same coordinates, and the
  // height of the whole picture, on both bitmaps.
  ASSERT_EQ(cut->bitmap.Width(), whole->bitmap.Width());
  ASSERT_EQ(cut->bitmap.Height(), whole->bitmap.Height());
  // Samples one column in rows that must lie before the cut at half the file's length; moving the
  // cut or the rows can break that.
  for (const int y : {0, 20, 60}) EXPECT_EQ(test::PixelRGB(cut->bitmap, 9, y), test::PixelRGB(whole->bitmap, 9, y));
  // Rows past the cut stay black.
  EXPECT_EQ(test::PixelRGB(cut->bitmap, 9, whole->bitmap.Height() - 1), RgbTriple{});
}

// 16 x 16 distinct colours: exactly the 256 a GIF palette holds.
void MakePaletteImage(TIEBitmap& image) {
  test::AllocateOnHeap(image, 16, 16, ieRGB24);
  test::PaintRGB(image, [](int x, int y) {
    // Red and green alone make each pixel unique. All values fit a byte: the last pixel (15, 15)
    // gives 240, 240 and 255 - 225 = 30.
    return RgbTriple{static_cast<std::uint8_t>(x * 16), static_cast<std::uint8_t>(y * 16),
                     static_cast<std::uint8_t>(255 - x * y)};
  });
}

// With 256 colours the palette is exactly full and nothing needs to be approximated, hence the
// demand for a difference of 0 and 8 bits per sample. A palette entry set aside for transparency
// would leave one colour without a place.
TEST(GifCodec, RoundTripsKeepUpTo256ColoursExactlyInterlacedOrNot) {
  TempFolder folder;
  for (const bool interlaced : {false, true}) {
    TIEBitmap source;
    MakePaletteImage(source);
    TImageIO writer(&source);
    writer.Params().GIF_Interlaced = interlaced;
    writer.SaveToFile(folder.File("palette.gif"));
    ASSERT_FALSE(writer.Aborted()) << writer.AbortReason();
    auto loaded = LoadValid(folder.File("palette.gif"));
    EXPECT_FALSE(loaded->bitmap.HasAlpha());
    EXPECT_EQ(MaxDifference(source, loaded->bitmap), 0) << "interlaced " << interlaced;
    EXPECT_EQ(loaded->io.Params().GIF_Interlaced, interlaced);
    EXPECT_EQ(loaded->io.Params().BitsPerSample, 8);
  }
}

TEST(GifCodec, BilevelAndTwoLevelAlphaRoundTripExactly) {
  TempFolder folder;
  TIEBitmap bits;
  test::AllocateOnHeap(bits, 21, 9, ieBW1);
  for (int y = 0; y < 9; ++y) {
    // Row 0 sets x = 0, 3, 6 and so on, row 1 sets x = 1, 4, 7, so a row that is shifted or
    // swapped with its neighbour shows. The width of 21 is no multiple of 8, so a row of packed
    // bits ends in a partly used byte.
    for (int x = 0; x < 21; ++x) test::SetBit(bits, x, y, (x + 2 * y) % 3 == 0);
  }
  TImageIO bitsWriter(&bits);
  bitsWriter.SaveToFile(folder.File("bits.gif"));
  auto loadedBits = LoadValid(folder.File("bits.gif"));
  EXPECT_EQ(loadedBits->io.Params().BitsPerSample, 1);
  TIEBitmap bitsAsRgb;
  bitsAsRgb.Assign(bits);
  bitsAsRgb.ConvertTo(ieRGB24);
  EXPECT_EQ(MaxDifference(bitsAsRgb, loadedBits->bitmap), 0);

  TIEBitmap alpha;
  MakePaletteImage(alpha);
  for (int y = 0; y < 16; ++y) {
    // Four pixels of each row become transparent, 64 in all. The 192 opaque colours and one
    // transparent entry fit in 256, so the opaque pixels can still be compared exactly.
    for (int x = 0; x < 16; ++x) alpha.Alpha().Row(y)[x] = (x + y) % 4 == 0 ? 0 : 255;
  }
  TImageIO alphaWriter(&alpha);
  alphaWriter.SaveToFile(folder.File("alpha.gif"));
  ASSERT_FALSE(alphaWriter.Aborted()) << alphaWriter.AbortReason();
  auto loadedAlpha = LoadValid(folder.File("alpha.gif"));
  ASSERT_TRUE(loadedAlpha->bitmap.HasAlpha());
  EXPECT_TRUE(loadedAlpha->io.Params().GIF_Transparent);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      ASSERT_EQ(loadedAlpha->bitmap.Alpha().Row(y)[x], alpha.Alpha().Row(y)[x]) << x << "," << y;
      // Colour is checked only where the pixel is opaque; what lies under a transparent one is not
      // part of the promise.
      if (alpha.Alpha().Row(y)[x] == 255) {
        ASSERT_EQ(test::PixelRGB(loadedAlpha->bitmap, x, y), test::PixelRGB(alpha, x, y)) << x << "," << y;
      }
    }
  }
}

TEST(GifCodec, ManyColoursAreQuantisedCloselyAndTransparentColourParameterIsWritten) {
  TempFolder folder;
  TIEBitmap source;
  test::AllocateOnHeap(source, 64, 64, ieRGB24);
  test::PaintRGB(source, [](int x, int y) {
    // 64 x 64 pixels, all of different colours, make 4096 colours for at most 256 palette entries,
    // so an exact round trip is impossible.
    return RgbTriple{static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 4),
                     static_cast<std::uint8_t>(x + y)};
  });
  TImageIO writer(&source);
  writer.SaveToFile(folder.File("many.gif"));
  auto loaded = LoadValid(folder.File("many.gif"));
  const int difference = MaxDifference(source, loaded->bitmap);
  // The lower bound matters: a negative result would satisfy the upper bound alone.
  EXPECT_GE(difference, 0);
  EXPECT_LE(difference, 24);

  TIEBitmap twoColours;
  test::AllocateOnHeap(twoColours, 8, 8, ieRGB24);
  test::PaintRGB(twoColours, [](int x, int) { return x < 4 ? RgbTriple{0, 255, 0} : RgbTriple{0, 0, 255}; });
  TImageIO keyed(&twoColours);
  // This picture is given no alpha of its own, so the transparency comes from these two
  // parameters, set before the save. The green columns 0 to 3 must load with alpha 0 and the blue
  // ones stay opaque.
  keyed.Params().GIF_Transparent = true;
  keyed.Params().GIF_TranspColor = RgbTriple{0, 255, 0};
  keyed.SaveToFile(folder.File("keyed.gif"));
  auto keyedLoaded = LoadValid(folder.File("keyed.gif"));
  ASSERT_TRUE(keyedLoaded->bitmap.HasAlpha());
  EXPECT_EQ(keyedLoaded->bitmap.Alpha().Row(0)[0], 0);
  EXPECT_EQ(keyedLoaded->bitmap.Alpha().Row(0)[7], 255);
}

}  // namespace
}  // namespace vorn
