// The contract every reader shares for a file cut short: the load does not
// raise, sets the aborted flag, keeps the announced size, holds the rows
// that were in the file exactly as the whole file gives them, and leaves
// the rows it never reached black.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/bitmap/ie_bitmap.h"
#include "operations/io/image_io.h"
#include "operations/io/io_test_util.h"

namespace vorn {
namespace {

using test::TempFolder;

struct TruncationCase {
  const char* extension;
  int width, height;
  double keptFraction;  // of the file's bytes
  bool bottomUp;        // rows stored from the bottom of the picture
  int minimumRowsKept;
  const char* reason;  // part of the abort reason, or "" for any
  std::function<void(TIOParamsVals&)> options = [](TIOParamsVals&) {};
};

std::vector<std::uint8_t> RowBytes(TIEBitmap& image, int y) {
  const auto bytes = static_cast<size_t>((image.Width() * image.BitCount() + 7) / 8);
  return {image.Row(y), image.Row(y) + bytes};
}

bool BlackRow(TIEBitmap& image, int y) {
  const auto row = RowBytes(image, y);
  return std::all_of(row.begin(), row.end(), [](std::uint8_t b) { return b == 0; });
}

// Rows from the top of the file (the bottom of the picture when stored
// bottom up) that equal the whole file's decode.
int LeadingRowsKept(TIEBitmap& cut, TIEBitmap& whole, bool bottomUp) {
  int kept = 0;
  for (int i = 0; i < cut.Height(); ++i, ++kept) {
    const int y = bottomUp ? cut.Height() - 1 - i : i;
    if (RowBytes(cut, y) != RowBytes(whole, y)) break;
  }
  return kept;
}

class TruncatedFiles : public ::testing::TestWithParam<TruncationCase> {};

TEST_P(TruncatedFiles, KeepTheirFirstRowsAndAbort) {
  const TruncationCase& c = GetParam();
  TempFolder folder;
  TIEBitmap source;
  test::MakeCodedRGB(source, c.width, c.height);
  TImageIO writer(&source);
  c.options(writer.Params());
  const std::string whole = folder.File(std::string("whole") + c.extension);
  writer.SaveToFile(whole);
  ASSERT_FALSE(writer.Aborted()) << writer.AbortReason();

  TIEBitmap reference;
  TImageIO referenceReader(&reference);
  referenceReader.LoadFromFile(whole);
  ASSERT_FALSE(referenceReader.Aborted()) << referenceReader.AbortReason();

  auto bytes = test::ReadBytes(whole);
  bytes.resize(static_cast<size_t>(static_cast<double>(bytes.size()) * c.keptFraction));
  const std::string cutPath = folder.File(std::string("cut") + c.extension);
  test::WriteBytes(cutPath, bytes);
  TIEBitmap cut;
  TImageIO reader(&cut);
  EXPECT_NO_THROW(reader.LoadFromFile(cutPath));

  EXPECT_TRUE(reader.Aborted());
  EXPECT_NE(reader.AbortReason().find(c.reason), std::string::npos) << reader.AbortReason();
  ASSERT_EQ(cut.Width(), c.width);
  ASSERT_EQ(cut.Height(), c.height);
  const int kept = LeadingRowsKept(cut, reference, c.bottomUp);
  EXPECT_GE(kept, c.minimumRowsKept) << "have:\n" << test::HexGrid(cut) << "expected:\n" << test::HexGrid(reference);
  EXPECT_LT(kept, c.height);
  EXPECT_TRUE(BlackRow(cut, c.bottomUp ? 0 : c.height - 1)) << "have:\n" << test::HexGrid(cut);
}

std::string CaseName(const ::testing::TestParamInfo<TruncationCase>& info) {
  return std::string(info.param.extension + 1);
}

INSTANTIATE_TEST_SUITE_P(
    EveryWriterWeHave, TruncatedFiles,
    ::testing::Values(
        // 8 x 8 of 24-bit rows (54 + 8 x 24 bytes): three rows and a bit.
        TruncationCase{".bmp", 8, 8, 0.55, true, 3, ""},
        // Header and 3-byte pixels: about half the rows.
        TruncationCase{".ppm", 8, 8, 0.55, false, 3, ""}, TruncationCase{".tga", 8, 8, 0.55, true, 3, ""},
        // Stored deflate blocks, so the cut falls inside the pixel rows;
        // the data spans several chunks, as the reader takes whole chunks.
        TruncationCase{".png", 200, 200, 0.5, false, 60, "", [](TIOParamsVals& p) { p.PNG_Compression = 0; }},
        // More colours than a palette holds, so the rows are 24-bit planes
        // (a palette file keeps its palette after the rows).
        TruncationCase{".pcx", 20, 20, 0.5, false, 6, ""},
        // Rows of one byte: the header and three rows.
        TruncationCase{".wbmp", 8, 8, 0.6, false, 2, ""},
        // A scan cut in half keeps its first band of rows and says why.
        TruncationCase{".jpg", 64, 128, 0.5, false, 16, "Premature end"}),
    CaseName);

}  // namespace
}  // namespace vorn
