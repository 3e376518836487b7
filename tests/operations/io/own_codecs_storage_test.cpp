// Our codecs reach pixels only through Row(): a picture held in a
// temporary file (where only the row fetched last is valid) must load and
// save exactly like one on the heap.
#include <gtest/gtest.h>

#include <string>

#include "operations/io/own_codec_test_util.h"

namespace vorn {
namespace {

using test::DifferenceFromImage;
using test::TempFolder;
using test::TestData;

// Every buffer bigger than a byte goes to a temporary file.
constexpr std::int32_t kTinyThreshold = 1;

TEST(OwnCodecsStorage, TemporaryFileBuffersLoadAndSaveLikeHeapBuffers) {
  const char* files[] = {
      "pillow/tga/common/200x32_rgba_bl_rle.tga",
      "truevision-tga-conformance/top_right.tga",
      "pillow/python.ico",
      "image-rs/images/ico/images/bmp-24bpp-mask.ico",
      "pillow/odd_stride.pcx",
      "commons-imaging/pcx/1/1plane1bppCompressed.pcx",
      "skia-wbmp/mandrill.wbmp",
  };
  TempFolder folder;
  for (const char* file : files) {
    auto onHeap = test::Load(TestData(file));
    TIEBitmap inFile;
    inFile.SetFileThreshold(kTinyThreshold);
    TImageIO io(&inFile);
    io.LoadFromFile(TestData(file));
    ASSERT_FALSE(io.Aborted()) << file << ": " << io.AbortReason();
    EXPECT_EQ(inFile.Location(), ieTempFile) << file;
    EXPECT_EQ(DifferenceFromImage(inFile, onHeap->bitmap), "") << file;

    const std::string name = std::string(file);
    const std::string copy = folder.File("saved" + name.substr(name.rfind('.')));
    io.SaveToFile(copy);
    ASSERT_FALSE(io.Aborted()) << file << ": " << io.AbortReason();
    auto saved = test::Load(copy);
    EXPECT_EQ(DifferenceFromImage(saved->bitmap, onHeap->bitmap), "") << file;
  }
}

}  // namespace
}  // namespace vorn
