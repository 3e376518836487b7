// The flat tap table the area rows sum over: each line's weights must stay
// its own while all lines share one block, including where a tap lands
// before a line's first source line or a line has no taps at all.
#include "engine/taps/tap_table.h"

#include <gtest/gtest.h>

#include <vector>

namespace vorn {
namespace {

std::vector<double> WeightsOf(const TapLine<double>& line) { return {line.weights.begin(), line.weights.end()}; }

TEST(TapTable, KeepsEachLinesTapsApartInOneBlock) {
  TapTable<double> taps;
  taps.StartLine();
  taps.Add(4, 0.25);
  taps.Add(5, 0.5);
  taps.Add(5, 0.25);  // summed into the same source line
  taps.StartLine();   // a line of no taps between two others
  taps.StartLine();
  taps.Add(7, 1.0);
  taps.Add(5, 0.5);  // before the first: the line grows to the left
  taps.StartLine(9);
  taps.Push(2.0);
  taps.Push(3.0);

  ASSERT_EQ(taps.size(), 4u);
  EXPECT_EQ(taps[0].first, 4);
  EXPECT_EQ(WeightsOf(taps[0]), (std::vector<double>{0.25, 0.75}));
  EXPECT_TRUE(taps[1].weights.empty());
  EXPECT_EQ(taps[2].first, 5);
  EXPECT_EQ(WeightsOf(taps[2]), (std::vector<double>{0.5, 0.0, 1.0}));
  EXPECT_EQ(taps[3].first, 9);
  EXPECT_EQ(WeightsOf(taps[3]), (std::vector<double>{2.0, 3.0}));
  EXPECT_EQ(taps.AllWeights().size(), 7u);
}

}  // namespace
}  // namespace vorn
