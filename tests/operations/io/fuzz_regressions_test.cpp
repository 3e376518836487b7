// Inputs the fuzzers once found to crash, stall or crawl, kept as files in
// fuzz_regressions/ and loaded exactly as a user's file arrives. Each must
// end in the outcome its row names. Nothing here is timed: the ctest
// timeout of this executable is what catches a stall that comes back.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>

#include "engine/bitmap/engine_settings.h"
#include "operations/io/image_io.h"
#include "operations/io/io_error.h"
#include "regression_table_util.h"

namespace vorn {
namespace {

// What a load may end in; a crash or a hang is never one of them.
enum class TOutcome { Loads, Aborts, RaisesFileError };

struct TRegression {
  const char* fileName;
  TOutcome outcome;
  // Part of the abort reason or error message that names the fault the
  // reader must find; empty for a file that loads.
  const char* reasonPart;
};

// One row per file in fuzz_regressions/; a new finding adds its file and a row.
constexpr TRegression kRegressions[] = {
    // RLE4 announcing 131168 x 4096 (1.6 GB of pixels, allowed for a 60 KB
    // file) whose runs stop after 938 rows; once stalled filling the rows
    // it never reached.
    {"bmp_rle_huge_fill_stall.bmp", TOutcome::Aborts, "BMP run-length data truncated"},
    // RLE8 announcing 2 x 4194306 whose eight bytes of runs end inside the
    // first row.
    {"bmp_slow_unit.bmp", TOutcome::Aborts, "BMP run-length data truncated"},
    // A 16-colour entry announcing 2883616 x 32 pixels whose first row
    // already lies beyond the entry.
    {"ico_slow_unit.ico", TOutcome::Aborts, "icon pixel data truncated"},
    // 256 x 256 deflate strips of one sample per pixel whose one extra
    // sample (alpha) claims it, and an unreadable photometric tag: the row
    // reader once read the alpha past the end of every row. libtiff's own
    // conversion now refuses the file.
    {"tiff_extra_samples_leave_no_colour.tif", TOutcome::Aborts, "PhotometricInterpretation"},
    // A 42 KB deflate TIFF announcing 2359552 x 256 pixels of four samples
    // (2.4 GB, beyond deflate's 1032:1): once allocated in full, now refused.
    {"tiff_deflate_bomb.tif", TOutcome::Aborts, "cannot be stored in a file of 42857 bytes"},
    // A 1398-byte metafile whose header claims a largest record of 1.4 G
    // words; libwmf once allocated 2.8 GB for it before reading a record.
    {"wmf_largest_record_beyond_file.wmf", TOutcome::Aborts, "WMF scan failed"},
    // text.wmf with one font's height 0 (the default height): libwmf once
    // scaled that font without bound and drew its text for minutes.
    {"wmf_font_without_height.wmf", TOutcome::Loads, ""},
    // Text that makes libwmf follow a null pointer: it draws in a child
    // process, so the load ends in an error instead of the program.
    {"wmf_text_crashes_libwmf.wmf", TOutcome::Aborts, "WMF drawing failed: the file crashed the renderer"},
    // A metafile with text: the first one read makes pango build its font
    // caches, which the leak checker reports unless tests/lsan.supp names
    // them; reading it again leaks nothing more.
    {"emf_text_font_caches.emf", TOutcome::Loads, ""},
    // 12 x 12 and 33 x 33 pictures for which OpenJPEG reserves 2 and 4 GB
    // in single allocations it barely touches; they must still end in an
    // abort with the rows decoded.
    {"j2k_small_picture_large_reservation.j2k", TOutcome::Aborts, "JPEG 2000 data truncated"},
    {"jp2_small_picture_large_reservation.jp2", TOutcome::Aborts, "JPEG 2000 data truncated"},
    // 1126 bytes announcing 64001 one-pixel tiles of 257 components: reading
    // the header alone once took 18 GB and a minute and a half.
    {"j2k_tiles_of_many_components.j2k", TOutcome::Aborts, "16448257 tile components in a file of 1126 bytes"},
    // 139 bytes announcing a reference grid of 67 million x 12: reading the
    // header once took 1.3 GB and seven seconds.
    {"j2k_grid_beyond_file.j2k", TOutcome::Aborts, "pixels in a file of 139 bytes"},
};

// Names a row by its file in test listings and failure messages.
void PrintTo(const TRegression& row, std::ostream* out) { *out << row.fileName; }

const char* OutcomeName(TOutcome outcome) {
  switch (outcome) {
    case TOutcome::Loads: return "loads";
    case TOutcome::Aborts: return "aborts";
    case TOutcome::RaisesFileError: return "raises EIOFileError";
  }
  return "?";
}

std::string RegressionFolder() { return VORN_FUZZ_REGRESSIONS; }

struct TLoadResult {
  TOutcome outcome = TOutcome::Loads;
  std::string reason;
  int width = 0;
  int height = 0;
  int announcedWidth = 0;
  int announcedHeight = 0;
};

TLoadResult LoadLikeAUserFile(const std::string& path) {
  TIEBitmap image;
  TImageIO io(&image);
  TLoadResult result;
  try {
    io.LoadFromFile(path);
  } catch (const EIOFileError& error) {
    result.outcome = TOutcome::RaisesFileError;
    result.reason = error.what();
    return result;
  }
  result.outcome = io.Aborted() ? TOutcome::Aborts : TOutcome::Loads;
  result.reason = io.AbortReason();
  result.width = image.Width();
  result.height = image.Height();
  result.announcedWidth = io.Params().Width;
  result.announcedHeight = io.Params().Height;
  return result;
}

class FuzzRegression : public ::testing::TestWithParam<TRegression> {
 protected:
  // Pixel buffers stay on the heap, as in the fuzzer that found these
  // files, so a finding replays under the conditions it was found in.
  void SetUp() override { SetDefaultFileThreshold(std::int64_t{1} << 40); }
  void TearDown() override { SetDefaultFileThreshold(std::nullopt); }
};

TEST_P(FuzzRegression, EndsInItsDocumentedOutcome) {
  const TRegression& row = GetParam();
  const TLoadResult result = LoadLikeAUserFile(RegressionFolder() + "/" + row.fileName);
  ASSERT_EQ(OutcomeName(result.outcome), std::string(OutcomeName(row.outcome))) << "reason: " << result.reason;
  EXPECT_NE(result.reason.find(row.reasonPart), std::string::npos) << "reason: " << result.reason;
  if (result.outcome == TOutcome::Loads) {
    EXPECT_GT(result.width, 0);
  }
  if (result.width > 0) {
    // Loaded, or aborted after the rows were allocated: the buffer has the
    // size the file announced. (A file refused at its header leaves none.)
    EXPECT_EQ(result.width, result.announcedWidth);
    EXPECT_EQ(result.height, result.announcedHeight);
  }
}

INSTANTIATE_TEST_SUITE_P(Findings, FuzzRegression, ::testing::ValuesIn(kRegressions),
                         test::RegressionTestName<TRegression>);

TEST(FuzzRegressionTable, HasOneRowForEveryFileInTheFolder) {
  test::ExpectOneRowPerFile(RegressionFolder(), kRegressions);
}

}  // namespace
}  // namespace vorn
