// Inputs the round-trip fuzzers once found to come back from a lossless
// writer with other pixels, kept as files in round_trip_regressions/ and
// run again through the fuzz target itself (read, write the same format,
// read back, compare what a viewer sees). Each file's extension names its
// format.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>

#include "fuzz_entries.h"
#include "fuzz_support.h"
#include "regression_table_util.h"

namespace vorn {
namespace {

struct TRegression {
  const char* fileName;
  // What the round trip once did.
  const char* fault;
};

// One row per file in round_trip_regressions/; a new finding adds its file
// and a row.
constexpr TRegression kRegressions[] = {
    {"png_one_bit_palette_loses_its_transparency.png",
     "a one-bit palette whose tRNS makes its colour transparent was written as two opaque colours"},
    {"tiff_grey_with_alpha_saved_without_it.tif",
     "a grey page with an alpha sample was written as plain grey, every pixel opaque"},
    {"tiff_colour_palette_saved_as_black_and_white.tif",
     "a one-bit palette page of blue and white announced one bit and one sample, so the save wrote the colours "
     "as black and white (an eight-bit palette page as grey levels)"},
    {"pcx_true_colour_data_taken_for_a_palette.pcx",
     "the written true-colour page had the palette marker byte where a palette would start, so the reader took "
     "the last 769 bytes of its pixels for a palette and reported the data as truncated"},
    {"tiff_one_dimensional_fax_row_of_single_pixel_runs.tif",
     "a 32-pixel 1-D fax row alternating from a white pixel was written 1-D, which libtiff's decoder cannot read "
     "back (its run table overflows), so the file read back nowhere"},
    {"tiff_one_bit_rgb_saved_as_black_and_white.tif",
     "an RGB page of one bit per sample, read into eight-bit RGB, still stated one bit, so the save wrote it as "
     "black and white"},
};

void PrintTo(const TRegression& row, std::ostream* out) { *out << row.fileName; }

std::string RegressionFolder() { return VORN_ROUND_TRIP_REGRESSIONS; }

class RoundTripRegression : public ::testing::TestWithParam<TRegression> {};

TEST_P(RoundTripRegression, ComesBackWithThePixelsItWasReadWith) {
  const std::string path = RegressionFolder() + "/" + GetParam().fileName;
  const std::string bytes = fuzz::ReadWholeFile(path);
  ASSERT_FALSE(bytes.empty()) << path;
  try {
    fuzz::RoundTrip(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                    std::filesystem::path(path).extension().string());
  } catch (const fuzz::FuzzFinding& finding) {
    FAIL() << finding.what() << " (once: " << GetParam().fault << ")";
  }
}

INSTANTIATE_TEST_SUITE_P(Findings, RoundTripRegression, ::testing::ValuesIn(kRegressions),
                         test::RegressionTestName<TRegression>);

TEST(RoundTripRegressionTable, HasOneRowForEveryFileInTheFolder) {
  test::ExpectOneRowPerFile(RegressionFolder(), kRegressions);
}

}  // namespace
}  // namespace vorn
