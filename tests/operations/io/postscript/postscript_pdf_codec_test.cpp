/*
 * Checks the EPS, PostScript and PDF writers by searching the saved file for the text that fixes
 * page size, picture position, title and mask. SaveAs builds a picture, sets resolution and
 * titles, saves it and returns the file's content, which the tests then search. The last test
 * shows that loading a PDF aborts and keeps the existing bitmap.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "operations/io/lib_codec_test_util.h"

namespace vorn {
namespace {

using test::TempFolder;

// Keeps the bytes as they are, zeros included, so that searches also reach text behind binary
// picture data.
std::string FileText(const std::string& path) {
  const std::vector<std::uint8_t> bytes = test::ReadBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

struct Saved {
  std::string text;
  bool aborted;
};

// The text is empty when no file was written. With alpha set, the whole picture gets the
// half-transparent value 128, which gives the PDF writer a mask to store.
Saved SaveAs(const std::string& path, int width, int height, int dpi, bool alpha = false) {
  TIEBitmap picture;
  test::MakeCodedRGB(picture, width, height);
  if (alpha) picture.Alpha().Fill(128);
  TImageIO io(&picture);
  io.Params().DpiX = dpi;
  io.Params().DpiY = dpi;
  io.Params().PS_Title = "Holiday";
  io.Params().PDF_Title = "Holiday";
  io.Params().PDF_Author = "Vorn";
  io.SaveToFile(path);
  return {test::FileExists(path) ? FileText(path) : "", io.Aborted()};
}

TEST(PostScriptPdfCodec, EpsPageIsThePictureAtItsDpi) {
  TempFolder folder;
  // 144 x 72 pixels at 72 DPI are 144 x 72 points; at 144 DPI, 72 x 36.
  const Saved atScreen = SaveAs(folder.File("a.eps"), 144, 72, 72);
  ASSERT_FALSE(atScreen.aborted);
  // Searching backwards from position 0 can match only at the very start, so this tests the
  // prefix.
  EXPECT_EQ(atScreen.text.rfind("%!PS-Adobe-3.0 EPSF-3.0", 0), 0u);
  EXPECT_NE(atScreen.text.find("%%BoundingBox: 0 0 144 72"), std::string::npos);
  const Saved atDouble = SaveAs(folder.File("b.eps"), 144, 72, 144);
  EXPECT_NE(atDouble.text.find("%%BoundingBox: 0 0 72 36"), std::string::npos);
  EXPECT_NE(atDouble.text.find("%%Title: Holiday"), std::string::npos);
}

TEST(PostScriptPdfCodec, PostScriptAndPdfUseThePaperOfTheParameters) {
  TempFolder folder;
  // A4 measures 595.28 x 841.89 points. The 144-point width leaves 225.64 on the left and ends at
  // 369.64; the 96-point height runs from 372.95 to 468.95. Rounded outwards, that is the box
  // expected below.
  const Saved ps = SaveAs(folder.File("page.ps"), 300, 200, 150);
  ASSERT_FALSE(ps.aborted);
  EXPECT_EQ(ps.text.rfind("%!PS-Adobe-3.0", 0), 0u);
  EXPECT_EQ(ps.text.find("EPSF"), std::string::npos);
  EXPECT_NE(ps.text.find("595 842"), std::string::npos);
  // 300 x 200 pixels at 150 DPI: 144 x 96 points, centred on A4 (the box
  // is rounded outwards to whole points).
  EXPECT_NE(ps.text.find("%%BoundingBox: 225 372 370 469"), std::string::npos) << ps.text.substr(0, 600);

  const Saved pdf = SaveAs(folder.File("page.pdf"), 300, 200, 150, true);
  ASSERT_FALSE(pdf.aborted);
  EXPECT_EQ(pdf.text.rfind("%PDF-", 0), 0u);
  EXPECT_NE(pdf.text.find("/MediaBox [ 0 0 595 842 ]"), std::string::npos);
  // The picture goes in at its own pixel size, with its alpha as a mask.
  EXPECT_NE(pdf.text.find("/Width 300"), std::string::npos);
  EXPECT_NE(pdf.text.find("/Height 200"), std::string::npos);
  EXPECT_NE(pdf.text.find("/SMask"), std::string::npos);
  EXPECT_NE(pdf.text.find("Holiday"), std::string::npos);
  EXPECT_NE(pdf.text.rfind("%%EOF"), std::string::npos);
}

TEST(PostScriptPdfCodec, TheseFormatsHaveNoReader) {
  TempFolder folder;
  SaveAs(folder.File("page.pdf"), 10, 10, 72);
  for (const char* name : {"page.pdf"}) {
    TIEBitmap bitmap;
    test::MakeCodedRGB(bitmap, 3, 3);
    TImageIO io(&bitmap);
    io.LoadFromFile(folder.File(name));
    EXPECT_TRUE(io.Aborted());
    EXPECT_EQ(bitmap.Width(), 3);
  }
}

}  // namespace
}  // namespace vorn
