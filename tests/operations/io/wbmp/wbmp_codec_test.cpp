/*
 * Tests WBMP files through the shared save and load path, from both ends. Pictures made in memory
 * are saved and read back, and the written bytes are also checked directly, so an error shared by
 * writer and reader cannot hide. Sample files then check the reader alone, and a table of
 * malformed headers must each be refused. Files the tests write go into a temporary folder.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "operations/io/own_codec_test_util.h"

namespace vorn {
namespace {

using test::DifferenceFromImage;
using test::Load;
using test::ReadBytes;
using test::TempFolder;
using test::TestData;
using test::WriteBytes;

TEST(WbmpCodec, BilevelPicturesRoundTripExactlyAtEveryWidth) {
  TempFolder folder;
  // Widths 7, 8 and 9 sit around a byte boundary (1, 1 and 2 bytes a row), and 300 also needs two
  // bytes in the header.
  for (const int width : {1, 7, 8, 9, 300}) {
    TIEBitmap source;
    test::MakeChequerBW(source, width, 5);
    auto loaded = test::SaveAndLoad(source, folder.File("b.wbmp"));
    EXPECT_EQ(loaded->bitmap.Kind(), ieBW1);
    std::string where;
    EXPECT_TRUE(test::SamePixels(source, loaded->bitmap, &where)) << "width " << width << ": " << where;
    const TIOParamsVals& params = loaded->io.Params();
    EXPECT_EQ(params.BitsPerSample, 1);
    EXPECT_EQ(params.SamplesPerPixel, 1);
    // The five header bytes checked in the next test hold no resolution, so this 300 is not read
    // from the file.
    EXPECT_EQ(params.DpiX, 300);
    EXPECT_EQ(params.FileType, IOFileType::ioWBMP);
  }
}

TEST(WbmpCodec, HeaderCarriesSizesAsMultiByteIntegers) {
  TempFolder folder;
  TIEBitmap source;
  test::MakeChequerBW(source, 300, 127);
  TImageIO writer(&source);
  writer.SaveToFile(folder.File("h.wbmp"));
  const std::vector<std::uint8_t> bytes = ReadBytes(folder.File("h.wbmp"));
  // 300 = 2 x 128 + 44; 127 fits one byte. Then 127 rows of 38 bytes.
  ASSERT_GE(bytes.size(), 5u);
  // A set high bit says another byte follows: 0x82 carries the 2, 0x2C the 44, and 0x7F is the
  // largest single-byte size.
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 5),
            (std::vector<std::uint8_t>{0x00, 0x00, 0x82, 0x2C, 0x7F}));
  // Rows are padded to whole bytes: 300 bits take 37.5, so 38. The exact total, 4831, also rules
  // out anything after the last row.
  EXPECT_EQ(bytes.size(), 5u + 127u * 38u);
}

TEST(WbmpCodec, ColourPicturesAreWrittenAsTheBufferConvertsThemToOneBit) {
  TempFolder folder;
  TIEBitmap source;
  test::AllocateOnHeap(source, 6, 2, ieRGB24);
  test::PaintRGB(source, [](int x, int) { return x < 3 ? RgbTriple{10, 10, 10} : RgbTriple{240, 240, 240}; });
  auto loaded = test::SaveAndLoad(source, folder.File("c.wbmp"));
  // Converted only after the save, so the writer is handed the 24-bit picture.
  source.ConvertTo(ieBW1);
  EXPECT_EQ(DifferenceFromImage(loaded->bitmap, source), "");
}

TEST(WbmpCodec, RealFilesDecodeToTheirDocumentedPictures) {
  auto mandrill = Load(TestData("skia-wbmp/mandrill.wbmp"));
  ASSERT_FALSE(mandrill->io.Aborted()) << mandrill->io.AbortReason();
  EXPECT_EQ(mandrill->bitmap.Width(), 512);
  EXPECT_EQ(mandrill->bitmap.Height(), 512);
  EXPECT_EQ(mandrill->bitmap.Kind(), ieBW1);

  const std::string photo = "commons-imaging/wbmp/1/Oregon Scientific DS6639 - DSC_0307 - small.wbmp";
  auto wbmp = Load(TestData(photo));
  auto pbm = Load(TestData("commons-imaging/pbm/1/Oregon Scientific DS6639 - DSC_0307 - small.pbm"));
  ASSERT_FALSE(wbmp->io.Aborted()) << wbmp->io.AbortReason();
  ASSERT_FALSE(pbm->io.Aborted());
  EXPECT_EQ(wbmp->bitmap.Width(), 300);
  // The same picture read by another decoder serves as the expected result.
  EXPECT_EQ(DifferenceFromImage(wbmp->bitmap, pbm->bitmap), "");
}

TEST(WbmpCodec, BrokenHeadersAbortWithoutTouchingTheBuffer) {
  // Each header breaks one rule. Sizes gather 7 bits a byte, so 0x84 0x80 0x00 is 4 x 16384 =
  // 65536.
  const std::vector<std::vector<std::uint8_t>> contents = {
      {},
      {0x00},
      {0x01, 0x00, 0x01, 0x01, 0xFF},                                                  // type 1
      {0x00, 0x80, 0x01, 0x01, 0xFF},                                                  // extension headers
      {0x00, 0x00, 0x00, 0x01, 0xFF},                                                  // width 0
      {0x00, 0x00, 0x81, 0x81, 0x81, 0x81, 0x81},                                      // width that never ends
      {0x00, 0x00, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 0x00},  // 2^32 - 1 wide
      {0x00, 0x00, 0x84, 0x80, 0x00, 0x84, 0x80, 0x00, 0xFF},                          // 65536 x 65536: too many pixels
      {0x00, 0x00, 0x82, 0x80, 0x00, 0x82, 0x80, 0x00, 0xFF},                          // 32768 x 32768 in one byte
  };
  TempFolder folder;
  for (std::size_t i = 0; i < contents.size(); ++i) {
    WriteBytes(folder.File("bad.wbmp"), contents[i]);
    EXPECT_EQ(test::RefusalProblem(folder.File("bad.wbmp")), "") << "case " << i;
  }
}

}  // namespace
}  // namespace vorn
