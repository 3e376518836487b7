// Rows across that average short runs of equal weights, against the
// integer division they stand in for: runs of every length the vector loop
// takes, mixed within a group, with lists it must leave to the plain
// arithmetic among them (one pixel, six, unequal weights, mirrored
// indices) and runs that end at the row's last pixel.
#include "engine/rows/run_averages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine/rows/kernel_rows.h"
#include "engine/taps/contributors.h"
#include "engine/taps/kernel_axis.h"

namespace vorn {
namespace {

ContributorLists ListsOf(const std::vector<std::vector<Contributor>>& lists) {
  ContributorLists out;
  for (const auto& list : lists) {
    out.first.push_back(static_cast<int>(out.pairs.size()));
    out.pairs.insert(out.pairs.end(), list.begin(), list.end());
  }
  out.first.push_back(static_cast<int>(out.pairs.size()));
  return out;
}

std::vector<Contributor> EqualRun(int first, int length, int weight) {
  std::vector<Contributor> run;
  for (int x = first; x < first + length; ++x) run.push_back({x, weight});
  return run;
}

std::vector<std::uint8_t> Divided(const std::vector<std::vector<Contributor>>& lists,
                                  const std::vector<std::uint8_t>& row, int sourceWidth) {
  std::vector<std::uint8_t> out;
  for (const auto& list : lists) {
    for (int c = 0; c < 3; ++c) {
      int total = 0, weightTotal = 0;
      for (const Contributor& tap : list) {
        total += tap.weight * row[3 * static_cast<size_t>(std::clamp(tap.index, 0, sourceWidth - 1)) + c];
        weightTotal += tap.weight;
      }
      out.push_back(static_cast<std::uint8_t>(std::clamp(total / weightTotal, 0, 255)));
    }
  }
  return out;
}

// Mostly runs of 2 to 5 equal weights; one list in `looseEvery` is one the
// vector loop must not take.
std::vector<std::vector<Contributor>> RandomLists(int count, int sourceWidth, int looseEvery, std::mt19937& random) {
  std::vector<std::vector<Contributor>> lists;
  std::uniform_int_distribution<int> length(2, 5), weight(1, 60);
  for (int i = 0; i < count; ++i) {
    const int n = length(random);
    const int first = std::min(static_cast<int>(static_cast<long long>(i) * sourceWidth / count), sourceWidth - n);
    if (looseEvery == 0 || random() % looseEvery != 0) {
      lists.push_back(EqualRun(first, n, weight(random)));
      continue;
    }
    switch (random() % 4) {
      case 0: lists.push_back(EqualRun(first, 1, 256)); break;
      case 1: lists.push_back(EqualRun(std::min(first, sourceWidth - 6), 6, 40)); break;
      case 2: lists.push_back({{first, 100}, {first + 1, 56}}); break;
      default: lists.push_back({{-2, 30}, {-1, 30}, {0, 30}}); break;  // mirrored at the start
    }
  }
  return lists;
}

TEST(RunAverages, GivesTheIntegerDivisionForEveryByte) {
  if (SupportedSimdLevel() < SimdLevel::Avx2) GTEST_SKIP() << "needs AVX2";
  std::mt19937 random(11);
  for (const int sourceWidth : {6, 17, 40, 301, 1203}) {
    for (const int count : {8, 9, 11, 16, 33, 250}) {
      for (const int looseEvery : {0, 9}) {
        const auto lists = RandomLists(count, sourceWidth, looseEvery, random);
        const KernelAxis axis = PrepareKernelAxis(ListsOf(lists), sourceWidth);
        std::vector<std::uint8_t> row(3 * static_cast<size_t>(sourceWidth));
        for (std::uint8_t& b : row) b = static_cast<std::uint8_t>(random());
        // Bright rows reach the largest sums.
        if (count % 2) std::fill(row.begin(), row.end(), std::uint8_t{255});
        std::vector<std::uint8_t> out(3 * static_cast<size_t>(count));
        RunAverages(axis, sourceWidth).Run(row.data(), out.data());
        EXPECT_EQ(out, Divided(lists, row, sourceWidth))
            << sourceWidth << " wide, " << count << " pixels, loose every " << looseEvery;
      }
    }
  }
}

TEST(RunAverages, FitsWhereNearlyEveryListAveragesAShortRun) {
  std::mt19937 random(12);
  const struct {
    int count;
    int looseEvery;
    bool fits;
  } cases[] = {{64, 0, true}, {64, 2, false}, {7, 0, false}};
  for (const auto& c : cases) {
    const auto lists = RandomLists(c.count, 400, c.looseEvery, random);
    EXPECT_EQ(RunAverages::Fits(PrepareKernelAxis(ListsOf(lists), 400), 400), c.fits)
        << c.count << " lists, loose every " << c.looseEvery;
  }
  // Fast linear's quarter: runs of 5 overlapping by a pixel, the last
  // pixel alone.
  std::vector<std::vector<Contributor>> quarter;
  for (int i = 0; i + 1 < 1500; ++i) quarter.push_back(EqualRun(4 * i, 5, 1));
  quarter.push_back(EqualRun(5999, 1, 1));
  EXPECT_TRUE(RunAverages::Fits(PrepareKernelAxis(ListsOf(quarter), 6000), 6000));
}

}  // namespace
}  // namespace vorn
