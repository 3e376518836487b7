// Rows across that blend two source pixels per destination pixel, against
// the integer division they stand in for: pairs in order, reversed (as
// mirrored at the edges), one pixel alone, pairs too far apart for one
// 16-byte window, and pixels at the row's end.
#include "engine/rows/two_tap_blend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "engine/rows/kernel_rows.h"
#include "engine/taps/kernel_axis.h"

namespace vorn {
namespace {

struct Tap {
  int index;
  int weight;
};

// An axis of four taps per list holding the given nonzero taps at random
// places among zeros, as runs with gaps are laid out.
KernelAxis AxisOf(const std::vector<std::vector<Tap>>& lists, std::mt19937& random) {
  KernelAxis axis;
  axis.count = static_cast<int>(lists.size());
  axis.taps = 4;
  axis.index.assign(lists.size() * 4, 0);
  axis.weight.assign(lists.size() * 4, 0);
  axis.weightTotal.assign(lists.size(), 0);
  const std::vector<size_t> slots{0, 1, 2, 3};
  for (size_t i = 0; i < lists.size(); ++i) {
    std::vector<size_t> chosen;
    std::sample(slots.begin(), slots.end(), std::back_inserter(chosen), lists[i].size(), random);
    for (size_t t = 0; t < lists[i].size(); ++t) {
      axis.index[4 * i + chosen[t]] = lists[i][t].index;
      axis.weight[4 * i + chosen[t]] = static_cast<std::int16_t>(lists[i][t].weight);
      axis.weightTotal[i] += lists[i][t].weight;
    }
  }
  return axis;
}

std::vector<std::uint8_t> Blended(const std::vector<std::vector<Tap>>& lists, const std::vector<std::uint8_t>& row) {
  std::vector<std::uint8_t> out;
  for (const auto& list : lists) {
    for (int c = 0; c < 3; ++c) {
      int total = 0;
      for (const Tap& tap : list) total += tap.weight * row[3 * static_cast<size_t>(tap.index) + c];
      out.push_back(static_cast<std::uint8_t>(total / 256));
    }
  }
  return out;
}

TEST(TwoTapBlend, GivesTheIntegerDivisionForEveryByte) {
  if (SupportedSimdLevel() < SimdLevel::Avx2) GTEST_SKIP() << "needs AVX2";
  std::mt19937 random(5);
  for (const int sourceWidth : {1, 2, 5, 6, 17, 301}) {
    for (const int count : {1, 5, 6, 11, 16, 33, 250, 603}) {
      std::uniform_int_distribution<int> anywhere(0, sourceWidth - 1), weight(1, 255);
      std::vector<std::vector<Tap>> lists;
      for (int i = 0; i < count; ++i) {
        const int at = static_cast<int>(static_cast<long long>(i) * sourceWidth / count);
        const int next = std::min(at + 1, sourceWidth - 1), w = weight(random);
        switch (random() % 8) {
          case 0: lists.push_back({{at, 256}}); break;
          case 1: lists.push_back({{next, w}, {at, 256 - w}}); break;              // reversed
          case 2: lists.push_back({{at, w}, {anywhere(random), 256 - w}}); break;  // far apart
          default: lists.push_back({{at, w}, {next, 256 - w}}); break;
        }
      }
      const KernelAxis axis = AxisOf(lists, random);
      ASSERT_TRUE(TwoTapBlend::Fits(axis));
      std::vector<std::uint8_t> row(3 * static_cast<size_t>(sourceWidth));
      for (std::uint8_t& b : row) b = static_cast<std::uint8_t>(random());
      std::vector<std::uint8_t> out(3 * static_cast<size_t>(count));
      TwoTapBlend(axis, sourceWidth).Run(row.data(), out.data());
      EXPECT_EQ(out, Blended(lists, row)) << sourceWidth << " wide, " << count << " pixels";
    }
  }
}

TEST(TwoTapBlend, FitsOnlyTwoTapsOfZeroOrMoreTotalling256) {
  std::mt19937 random(6);
  const struct {
    std::vector<Tap> list;
    bool fits;
  } cases[] = {
      {{{0, 100}, {1, 156}}, true},  {{{2, 256}}, true},
      {{{0, 300}, {1, -44}}, false}, {{{0, 100}, {1, 100}, {2, 56}}, false},
      {{{0, 100}, {1, 155}}, false}, {{}, false},
  };
  for (const auto& c : cases) {
    const KernelAxis axis = AxisOf({{{1, 128}, {2, 128}}, c.list}, random);
    EXPECT_EQ(TwoTapBlend::Fits(axis), c.fits) << c.list.size() << " taps";
  }
}

}  // namespace
}  // namespace vorn
