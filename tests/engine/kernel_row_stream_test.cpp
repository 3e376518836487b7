// The kernel resampler fed row by row: the same bytes as the whole-picture
// resample over short and long lists, odd ratios, enlarging and copying
// axes, at every vector level; and a band that stays a few rows deep.
#include "engine/kernel/kernel_row_stream.h"

#include <gtest/gtest.h>

#include <random>

#include "engine/rows/vector_level.h"
#include "resampler_fixtures.h"

namespace vorn::test {
namespace {

struct StreamCase {
  int sw, sh, dw, dh;
  TResampleFilter filter;
};

void PushAll(TIEBitmap& source, KernelRowStream& stream) {
  for (int y = 0; y < source.Height(); ++y) stream.Push(source.Row(y));
}

std::string StreamedAgainstWhole(const StreamCase& c, std::mt19937& random) {
  TIEBitmap source;
  AllocateOnHeap(source, c.sw, c.sh, ieRGB24);
  FillRandom(source, random);
  TIEBitmap streamed;
  KernelRowStream stream(c.sw, c.sh, c.filter, streamed, c.dw, c.dh);
  PushAll(source, stream);
  EXPECT_TRUE(stream.Complete());
  TIEBitmap whole;
  ResampleInto(source, whole, c.dw, c.dh, c.filter, nullptr, nullptr);
  return PixelDifference(streamed, whole);
}

TEST(KernelRowStream, GivesTheWholePictureResampleBytes) {
  const StreamCase cases[] = {
      {600, 400, 150, 100, rfLanczos3},    // the photo's 4:1
      {613, 409, 97, 211, rfLanczos3},     // odd ratios
      {701, 907, 61, 67, rfLanczos3},      // 13:1 down: lists longer than the row-by-row limit
      {2000, 1500, 200, 150, rfMitchell},  // 10:1
      {333, 250, 100, 77, rfTriangle},    {333, 250, 100, 77, rfHermite}, {333, 250, 100, 77, rfBell},
      {333, 250, 100, 77, rfBSpline},     {333, 250, 100, 77, rfNearest}, {333, 250, 100, 77, rfLinear},
      {120, 90, 37, 90, rfLanczos3},  // height kept: one row down per row
      {90, 120, 90, 31, rfLanczos3},  // width kept
      {50, 40, 130, 97, rfLanczos3},  // enlarging both ways
      {1, 300, 1, 29, rfLanczos3},    // a single column
      {300, 1, 29, 1, rfMitchell},    // a single row
      {257, 255, 1, 1, rfLanczos3},   // to one pixel
  };
  std::mt19937 random(30);
  for (const SimdLevel level : {SimdLevel::Scalar, SimdLevel::Sse41, SimdLevel::Avx2}) {
    SetSimdLevelCap(level);
    for (const StreamCase& c : cases) {
      SCOPED_TRACE(testing::Message() << c.sw << "x" << c.sh << " -> " << c.dw << "x" << c.dh << " filter "
                                      << int(c.filter) << " level " << int(level));
      EXPECT_EQ(StreamedAgainstWhole(c, random), "");
    }
  }
  SetSimdLevelCap(SimdLevel::Avx2);
}

// Memory is the destination plus the band: for a strong shrink the band is
// about one list deep, nowhere near the picture's height.
TEST(KernelRowStream, HoldsOnlyABandOfRows) {
  TIEBitmap dest;
  const KernelRowStream tenfold(2000, 3000, rfLanczos3, dest, 200, 300);
  EXPECT_LE(tenfold.BandRows(), 64);  // Lanczos 3 reads 3 source pixels either side, ten times over
  const KernelRowStream fourfold(6000, 4000, rfLanczos3, dest, 1500, 1000);
  EXPECT_LE(fourfold.BandRows(), 26);
}

TEST(KernelRowStream, DestinationRowsAreMadeAsTheirRowsArrive) {
  TIEBitmap source, dest;
  AllocateOnHeap(source, 64, 400, ieRGB24);
  std::mt19937 random(7);
  FillRandom(source, random);
  KernelRowStream stream(64, 400, rfLanczos3, dest, 16, 100);
  for (int y = 0; y < 200; ++y) stream.Push(source.Row(y));
  EXPECT_FALSE(stream.Complete());
  for (int y = 200; y < 400; ++y) stream.Push(source.Row(y));
  EXPECT_TRUE(stream.Complete());
  EXPECT_EQ(stream.RowsPushed(), 400);
  stream.Push(source.Row(0));  // past the last row: nothing changes
  EXPECT_EQ(stream.RowsPushed(), 400);
}

TEST(KernelRowStream, CoversTheWindowedFiltersOnly) {
  for (const TResampleFilter f :
       {rfTriangle, rfHermite, rfBell, rfBSpline, rfLanczos3, rfMitchell, rfNearest, rfLinear})
    EXPECT_TRUE(KernelRowStream::Covers(600, 400, 150, 100, f)) << int(f);
  for (const TResampleFilter f : {rfNone, rfFastLinear, rfBilinear, rfBicubic, rfProjectBW, rfProjectWB})
    EXPECT_FALSE(KernelRowStream::Covers(600, 400, 150, 100, f)) << int(f);
  EXPECT_FALSE(KernelRowStream::Covers(1, 1, 10, 10, rfLanczos3));
  EXPECT_FALSE(KernelRowStream::Covers(600, 400, 0, 100, rfLanczos3));
}

}  // namespace
}  // namespace vorn::test
