#include <gtest/gtest.h>

#include <string>

#include "operations/io/lib_codec_test_util.h"

namespace vorn {
namespace {

using test::LoadQuietly;
using test::LoadValid;
using test::TempFolder;
using test::TestData;

bool Near(RgbTriple have, RgbTriple expected) {
  constexpr int kJpegTolerance = 24;
  return std::abs(have.r - expected.r) <= kJpegTolerance && std::abs(have.g - expected.g) <= kJpegTolerance &&
         std::abs(have.b - expected.b) <= kJpegTolerance;
}

TEST(AviCodec, FirstMotionJpegFrameShowsTheColourBars) {
  auto video = LoadValid(TestData("riffparse-avi/test.avi"));
  ASSERT_EQ(video->bitmap.Width(), 32);
  ASSERT_EQ(video->bitmap.Height(), 24);
  EXPECT_EQ(video->bitmap.Kind(), ieRGB24);
  EXPECT_EQ(video->io.Params().FileType, IOFileType::ioAVI);
  EXPECT_EQ(video->io.Params().SamplesPerPixel, 3);
  EXPECT_EQ(video->io.Params().DpiX, 300);
  // Bars four pixels wide across the middle: cyan, magenta, blue, yellow,
  // green, red (RgbTriple is blue, green, red).
  const RgbTriple bars[] = {{255, 255, 0}, {255, 0, 255}, {255, 0, 0}, {0, 255, 255}, {0, 255, 0}, {0, 0, 255}};
  for (int i = 0; i < 6; ++i) {
    const int x = 6 + 4 * i;
    EXPECT_TRUE(Near(test::PixelRGB(video->bitmap, x, 10), bars[i])) << "bar " << i;
  }
}

TEST(AviCodec, FilesWithoutAFrameAreRefusedQuietly) {
  for (const char* name : {"riffparse-avi/mp3.avi", "exiftool-stubs/Pentax.avi", "exiftool-stubs/RIFF.avi"}) {
    auto image = LoadQuietly(TestData(name));
    EXPECT_TRUE(image->io.Aborted()) << name;
  }
  // The stubs announce their frame size before the frames are found missing.
  EXPECT_EQ(LoadQuietly(TestData("exiftool-stubs/RIFF.avi"))->bitmap.Width(), 320);
}

TEST(AviCodec, CutFirstFrameAbortsAndOtherFilesAreNotTakenForVideo) {
  TempFolder folder;
  // The first frame's chunk starts at byte 9982 and is 1267 bytes long.
  auto cut = LoadQuietly(test::TruncatedCopy(folder, TestData("riffparse-avi/test.avi"), "cut.avi", 10500.0 / 66728));
  EXPECT_TRUE(cut->io.Aborted());
  auto header = LoadQuietly(test::TruncatedCopy(folder, TestData("riffparse-avi/test.avi"), "head.avi", 0.05));
  EXPECT_TRUE(header->io.Aborted());
  auto jpeg = LoadQuietly(test::CopyAs(folder, TestData("pillow/hopper.jpg"), "still.avi"));
  EXPECT_TRUE(jpeg->io.Aborted());
}

}  // namespace
}  // namespace vorn
