// The line cache of the area rows: a destination row's lines must stay
// intact while it asks for the rest, whether rows come in increasing order
// (one thread on its own run of rows) or jump back (a thread that moves on
// to rows above its last ones).
#include "engine/area/area_line_cache.h"

#include <gtest/gtest.h>

#include <vector>

namespace vorn {
namespace {

TEST(LineCache, KeepsTheLinesOfTheCurrentRowInAnyOrder) {
  int fills = 0;
  LineCache<int> cache(3, [&](int row, int* line) {
    ++fills;
    for (int i = 0; i < 3; ++i) line[i] = row;
  });
  const std::vector<std::vector<int>> lists = {
      {10, 11, 12, 13}, {11, 12, 13, 14}, {2, 3, 4, 5}, {3, 4, 5, 6}, {12, 13, 14, 15}, {0, 1, 2, 3}, {1, 2, 3, 4},
  };
  for (const auto& list : lists) {
    std::vector<const int*> lines;
    for (const int row : list) lines.push_back(cache.Get(row));
    for (size_t k = 0; k < list.size(); ++k) {
      EXPECT_EQ(lines[k][0], list[k]) << "line of row " << list[k];
      EXPECT_EQ(lines[k][2], list[k]) << "line of row " << list[k];
    }
  }
  // Neighbouring lists share three lines, which are not formed again.
  EXPECT_EQ(fills, 4 + 1 + 4 + 1 + 4 + 4 + 1);
}

}  // namespace
}  // namespace vorn
