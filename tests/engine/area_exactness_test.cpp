// Which area plans run in exact float or double arithmetic. The fast-path
// test shows the bytes agree with the extended-precision walk; this one
// shows the exact rows are really the ones taken for short binary ratios,
// and refused where a rounding could happen.
#include "engine/area/area_exactness.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/area/area_integer.h"
#include "engine/area/area_integer_bicubic.h"
#include "engine/bitmap/ie_bitmap.h"
#include "engine/bitmap/row_addresses.h"
#include "engine/rows/kernel_rows.h"

namespace vorn {
namespace {

TEST(AreaExactness, FractionBitsCountBinaryDigitsAfterThePoint) {
  struct Case {
    long double value;
    int bits;
  } const cases[] = {
      {0.0L, 0},
      {3.0L, 0},
      {0.5L, 1},
      {-0.625L, 3},
      {3.125L, 3},
      {1.0L / 64, 6},
      {0.1L, -1},
      {1.0L / 3, -1},
      {0.1, 55},           // the double nearest 0.1 ends 55 places after the
                           // point
      {0x1p-1074L, 1074},  // the smallest subnormal
      {0x1p60L, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(FractionBits(c.value), c.bits) << static_cast<double>(c.value);
}

TEST(AreaExactness, ShortBinaryRatiosAreExactOthersAreNot) {
  struct Case {
    int sw, sh, dw, dh;
    bool bicubic;
    ExactType type;
  } const cases[] = {
      {6000, 4000, 1500, 1000, false, ExactType::Float},  // quarter: whole pixels
      {6000, 4000, 1500, 1000, true, ExactType::Float},   // averaging only, either filter
      {1500, 1000, 3000, 2000, false, ExactType::Float},  // double: halves
      {1500, 1000, 3000, 2000, true, ExactType::Float},   // cubic weights of halves: eighths
      {6000, 4000, 1920, 1280, false, ExactType::Float},  // 3.125: eighths
      {5, 5, 64, 64, true, ExactType::Double},            // 1/64 steps cubed overflow a float
      {37, 23, 91, 51, false, ExactType::None},           // 37/91 is no binary fraction
      {6000, 4000, 1080, 720, false, ExactType::None},    // 5.55...
      {40, 10, 10, 20, true, ExactType::None},            // bicubic down only: extended walk
      {40, 10, 10, 20, false, ExactType::Float},          // bilinear down only
  };
  for (const Case& c : cases) {
    const AreaPlan plan = PlanArea(c.sw, c.sh, c.dw, c.dh, c.bicubic);
    const auto factor = static_cast<double>(1.0L / (static_cast<long double>(plan.sx) * plan.sy));
    EXPECT_EQ(AnalyseAreaExactness(plan, c.bicubic, factor).type, c.type)
        << c.sw << "x" << c.sh << " -> " << c.dw << "x" << c.dh << (c.bicubic ? " bicubic" : " bilinear");
  }
}

// The 16-bit integer rows are the fast form of the exact ones; a setup that
// wrongly declined them would still give the right bytes, only slowly.
TEST(AreaExactness, IntegerRowsTakeTheShortBinaryRatiosTheyFit) {
  if (ActiveSimdLevel() < SimdLevel::Avx2) GTEST_SKIP() << "the integer rows need AVX2";
  struct Case {
    int sw, sh, dw, dh;
    bool bilinear, bicubic;  // integer rows taken
  } const cases[] = {
      {1500, 1000, 3000, 2000, true, true},   // doubling
      {6000, 4000, 1500, 1000, true, false},  // quarter: bicubic only averages, so the linear rows take it
      {1100, 12, 2200, 24, true, true},       // long enough to be set up side by side
      {12, 9, 48, 36, true, true},            // four times
      {5, 5, 64, 64, false, false},           // 1/64 steps: sums pass 16 bits
      {37, 23, 91, 51, false, false},         // no binary fraction
  };
  TIEBitmap source, dest;
  source.Allocate(4, 4, ieRGB24);
  dest.Allocate(4, 4, ieRGB24);
  RowAddresses in(source), out(dest);
  for (const Case& c : cases) {
    const std::string name =
        std::to_string(c.sw) + "x" + std::to_string(c.sh) + " -> " + std::to_string(c.dw) + "x" + std::to_string(c.dh);
    const AreaPlan linear = PlanArea(c.sw, c.sh, c.dw, c.dh, false);
    const AreaPlan cubic = PlanArea(c.sw, c.sh, c.dw, c.dh, true);
    const auto factor = static_cast<double>(1.0L / (static_cast<long double>(linear.sx) * linear.sy));
    EXPECT_EQ(static_cast<bool>(IntegerAreaRows(linear, false, in, out, factor)), c.bilinear) << name;
    EXPECT_EQ(static_cast<bool>(IntegerBicubicRows(cubic, in, out, factor)), c.bicubic) << name;
  }
}

}  // namespace
}  // namespace vorn
