/*
 * Lays contributor lists out as flat tables with the same number of taps for every destination
 * index, ready for vector loops. PrepareKernelAxis first measures all lists to find that number,
 * then fills indices and weights and derives the paired, lane and byte forms from the weights.
 * Those forms hold copies, so code that moves or changes weights must rebuild them, as
 * NarrowKernelAxis does. SplitAtRowEnd uses ReadEnd to separate the lists whose loads stay inside
 * the row from the rest, and cuts both parts with SliceKernelAxis.
 */
#include "engine/taps/kernel_axis.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <type_traits>
#include <vector>

#include "engine/taps/kernel_arithmetic.h"

namespace vorn {
namespace {

constexpr int kTapGroup = 4;

// The number of source pixels from a list's first index to its last when
// its indices rise (zero weights dropped inside leave gaps), else 0.
int RunSpan(const std::span<const Contributor> list, int sourceLength) {
  // Compared after clamping, since that is what gets read: 3, 4, 6 spans 4 pixels, while a
  // mirrored 1, 0, 1 or two positions clamped to the same edge pixel give 0 and are gathered
  // instead.
  for (size_t t = 1; t < list.size(); ++t) {
    if (ClampIndex(list[t].index, sourceLength) <= ClampIndex(list[t - 1].index, sourceLength)) return 0;
  }
  if (list.empty()) return 0;
  return ClampIndex(list.back().index, sourceLength) - ClampIndex(list.front().index, sourceLength) + 1;
}

// Taps a list occupies: a rising list is laid out as a run, with its gaps
// filled by zero weights, so that the vector loops read it with one load
// per four taps.
int LaidOutTaps(const std::span<const Contributor> list, int span) {
  return span > 0 ? span : static_cast<int>(list.size());
}

// The 16-bit weight pairs of list i, in both layouts, from its weights.
void PairWeights(KernelAxis& axis, size_t i) {
  const size_t base = i * static_cast<size_t>(axis.taps);
  for (size_t t = 0; t < static_cast<size_t>(axis.taps); t += 2) {
    // The even tap goes in the low half and the odd one in the high half. The cast to 16 unsigned
    // bits stops a negative weight from spreading its sign over its neighbour: 3 and -1 give
    // 0xFFFF0003.
    axis.weightPair[(base + t) / 2] = static_cast<std::uint16_t>(axis.weight[base + t]) |
                                      static_cast<std::uint32_t>(static_cast<std::uint16_t>(axis.weight[base + t + 1]))
                                          << 16;
  }
  // Each pair is stored four times in a row, so the table has two entries per tap. With 4 taps,
  // list 1 owns pairs 2 and 3 and entries 8 to 15.
  for (size_t pair = base / 2; pair < (base + static_cast<size_t>(axis.taps)) / 2; ++pair) {
    const size_t lane = 4 * pair;  // (pair / 2) groups of 8, half a group per pair
    std::fill_n(axis.laneWeights.begin() + static_cast<std::ptrdiff_t>(lane), 4, axis.weightPair[pair]);
  }
}

// Four signed bytes, the weights of taps t .. t + 3.
std::uint32_t ByteQuad(const std::int16_t* weights) {
  // Each weight must fit a signed byte, which FitsByteLanes has checked by the time this runs.
  // Weights -1, 2, 0, 0 give 0x000002FF.
  std::uint32_t quad = 0;
  for (int k = 0; k < kTapGroup; ++k)
    quad |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(weights[k])) << (8 * k);
  return quad;
}

// The byte-lane weights of every list, or none when one list does not fit.
std::vector<std::uint32_t> ByteLaneWeights(const KernelAxis& axis) {
  const size_t taps = static_cast<size_t>(axis.taps);
  // All or nothing: one list that does not fit leaves the table empty, and empty is how users of
  // the axis see that there is no byte form.
  for (size_t base = 0; base < axis.weight.size(); base += taps) {
    if (!FitsByteLanes(std::span(axis.weight).subspan(base, taps))) return {};
  }
  std::vector<std::uint32_t> lanes(axis.weight.size());
  for (size_t t = 0; t < axis.weight.size(); t += kTapGroup) {
    std::fill_n(lanes.begin() + static_cast<std::ptrdiff_t>(t), kTapGroup, ByteQuad(axis.weight.data() + t));
  }
  return lanes;
}

}  // namespace

// Taps 0 and 1 share lane 0, taps 2 and 3 lane 1, and tap 8 is back in lane 0. Positive and
// negative weights are summed apart, so that no partial sum of a lane can leave 16 bits in any
// order of adding: 255 x 128 is 32640. Weights 64 and 64 in one lane pass; 100 and 40 do not.
bool FitsByteLanes(std::span<const std::int16_t> weights) {
  constexpr int kLanes = 4, kLaneLimit = 128;
  int positive[kLanes] = {}, negative[kLanes] = {};
  for (size_t t = 0; t < weights.size(); ++t) {
    const int w = weights[t];
    if (w > INT8_MAX) return false;
    const size_t lane = t % 8 / 2;
    (w > 0 ? positive[lane] : negative[lane]) += w;
  }
  for (int lane = 0; lane < kLanes; ++lane) {
    if (positive[lane] > kLaneLimit || negative[lane] < -kLaneLimit) return false;
  }
  return true;
}

// Rounds up to a multiple of 4 and never below 4, even for empty lists: 0 gives 4, 4 gives 4, 5
// gives 8. The pair and quad loops step by 2 and 4 and need this.
int PaddedTapCount(int length) { return std::max(kTapGroup, (length + kTapGroup - 1) / kTapGroup * kTapGroup); }

// A result of 0 means that no reciprocal may be used. The mass, the sum of absolute weights, is
// limited as well because it bounds how large a channel sum can grow when weights partly cancel:
// 300 and -44 total 256 but have mass 344.
float ExactReciprocal(int weightTotal, int weightMass) {
  if (weightTotal < 1 || weightTotal > kMaxFloatDivisor || weightMass > kMaxFloatWeightMass) return 0.0f;
  return 1.0f / static_cast<float>(weightTotal);
}

KernelAxis PrepareKernelAxis(const ContributorLists& lists, int sourceLength) {
  KernelAxis axis;
  axis.count = lists.Count();
  std::vector<int> spans(static_cast<size_t>(axis.count));
  int longest = 0;
  for (int i = 0; i < axis.count; ++i) {
    spans[static_cast<size_t>(i)] = RunSpan(lists.List(i), sourceLength);
    longest = std::max(longest, LaidOutTaps(lists.List(i), spans[static_cast<size_t>(i)]));
  }
  axis.taps = PaddedTapCount(longest);
  const size_t cells = static_cast<size_t>(axis.count) * static_cast<size_t>(axis.taps);
  axis.index.assign(cells, 0);
  // Gaps inside runs, padding and empty lists are never written as weights later; they depend on
  // this zero fill.
  axis.weight.assign(cells, 0);
  axis.weightPair.assign(cells / 2, 0);
  axis.laneWeights.assign(cells * 2, 0);
  axis.length.resize(static_cast<size_t>(axis.count));
  axis.weightTotal.resize(static_cast<size_t>(axis.count));
  axis.reciprocal.resize(static_cast<size_t>(axis.count));
  axis.run.resize(static_cast<size_t>(axis.count));
  axis.singleTaps = true;
  for (int i = 0; i < axis.count; ++i) {
    const auto list = lists.List(i);
    const size_t base = static_cast<size_t>(i) * static_cast<size_t>(axis.taps);
    int total = 0, mass = 0;
    for (const Contributor& c : list) {
      total += c.weight;
      mass += std::abs(c.weight);
    }
    const int span = spans[static_cast<size_t>(i)];
    if (span > 0) {
      // A run from the first index; padding continues it with zero weights.
      const int first = ClampIndex(list.front().index, sourceLength);
      // Padding may run past the row's end: in a row of 10 pixels a run of 8 and 9 with 4 taps
      // gets 8, 9, 10, 11. The extra weights are 0, but a vector load still touches those pixels,
      // which is why ReadEnd counts them.
      for (size_t t = 0; t < static_cast<size_t>(axis.taps); ++t) axis.index[base + t] = first + static_cast<int>(t);
      for (const Contributor& c : list) {
        axis.weight[base + static_cast<size_t>(ClampIndex(c.index, sourceLength) - first)] =
            static_cast<std::int16_t>(c.weight);
      }
    } else if (!list.empty()) {
      // Gathered pixel by pixel; padding repeats the last index.
      for (size_t t = 0; t < static_cast<size_t>(axis.taps); ++t) {
        const Contributor& c = list[std::min(t, list.size() - 1)];
        axis.index[base + t] = ClampIndex(c.index, sourceLength);
        axis.weight[base + t] = t < list.size() ? static_cast<std::int16_t>(c.weight) : std::int16_t{0};
      }
    }
    // Set to -1 for gathered and empty lists, so testing for >= 0 tells whether a list can be
    // loaded as a run.
    axis.run[static_cast<size_t>(i)] = span > 0 ? axis.index[base] : -1;
    PairWeights(axis, static_cast<size_t>(i));
    // Counts the zero-weight gaps of a run but not the padding, so indices 3, 4, 6 give a length
    // of 4. An empty list gives 0, which also clears singleTaps.
    const int laidOut = LaidOutTaps(list, span);
    axis.length[static_cast<size_t>(i)] = laidOut;
    axis.singleTaps = axis.singleTaps && laidOut == 1;
    axis.longest = std::max(axis.longest, laidOut);
    // Covers real contributors only, unlike ReadEnd, which includes padding and the spare bytes of
    // the loads.
    for (const Contributor& c : list) axis.sampleEnd = std::max(axis.sampleEnd, ClampIndex(c.index, sourceLength) + 1);
    axis.weightTotal[static_cast<size_t>(i)] = total;
    axis.reciprocal[static_cast<size_t>(i)] = ExactReciprocal(total, mass);
  }
  axis.byteLanes = ByteLaneWeights(axis);
  return axis;
}

// One past the last byte read for list i, counted from the row's start. For a run at pixel 5 with
// 4 taps the load covers bytes 15 to 30, and 3 x (5 + 4) + 4 is 31.
int KernelAxis::ReadEnd(int i) const {
  const size_t base = static_cast<size_t>(i) * static_cast<size_t>(taps);
  // A run is read four pixels at a time with 16-byte loads; a gathered
  // pixel with a 4-byte load.
  if (run[static_cast<size_t>(i)] >= 0) return 3 * (run[static_cast<size_t>(i)] + taps) + 4;
  const auto* first = index.data() + base;
  return 3 * *std::max_element(first, first + taps) + 4;
}

// Copies lists [first, end) and counts source positions from pixel `shift`, which must not exceed
// any index in the slice, or runs would turn negative and read as gathered. The row pointer given
// with the slice has to start at that pixel too.
KernelAxis SliceKernelAxis(const KernelAxis& axis, int first, int end, int shift) {
  const auto cells = [&](const auto& values, size_t perIndex) {
    using Values = std::decay_t<decltype(values)>;
    return Values(values.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(first) * perIndex),
                  values.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(end) * perIndex));
  };
  const size_t taps = static_cast<size_t>(axis.taps);
  KernelAxis slice;
  slice.count = end - first;
  slice.taps = axis.taps;
  slice.index = cells(axis.index, taps);
  for (std::int32_t& i : slice.index) i -= shift;
  slice.weight = cells(axis.weight, taps);
  slice.weightPair = cells(axis.weightPair, taps / 2);
  slice.laneWeights = cells(axis.laneWeights, 2 * taps);
  // An empty table has no cells to cut, so it stays empty.
  if (!axis.byteLanes.empty()) slice.byteLanes = cells(axis.byteLanes, taps);
  slice.length = cells(axis.length, 1);
  slice.weightTotal = cells(axis.weightTotal, 1);
  slice.reciprocal = cells(axis.reciprocal, 1);
  slice.run = cells(axis.run, 1);
  // The -1 mark is no position and must not be shifted.
  for (std::int32_t& r : slice.run) r = r >= 0 ? r - shift : r;
  // These values describe the whole axis, not the slice: `longest` may be larger than any list
  // kept here.
  slice.singleTaps = axis.singleTaps;
  slice.longest = axis.longest;
  slice.sampleEnd = axis.sampleEnd - shift;
  return slice;
}

// `taps` must be a multiple of 4, at least the length of the longest list and at most axis.taps.
// Fewer would cut off weights; more would copy cells of the next list.
KernelAxis NarrowKernelAxis(const KernelAxis& axis, int taps) {
  KernelAxis narrow = axis;
  narrow.taps = taps;
  const auto wide = static_cast<size_t>(axis.taps), cells = static_cast<size_t>(taps);
  narrow.index.resize(static_cast<size_t>(axis.count) * cells);
  narrow.weight.resize(static_cast<size_t>(axis.count) * cells);
  narrow.weightPair.resize(static_cast<size_t>(axis.count) * cells / 2);
  narrow.laneWeights.resize(static_cast<size_t>(axis.count) * cells * 2);
  narrow.longest = 0;
  for (size_t i = 0; i < static_cast<size_t>(axis.count); ++i) {
    // Taps past a list's length are padding: a run's continuation or a
    // repeat of its last pixel, all of weight 0, so the first `taps` keep it.
    std::copy_n(axis.index.begin() + static_cast<std::ptrdiff_t>(i * wide), cells,
                narrow.index.begin() + static_cast<std::ptrdiff_t>(i * cells));
    std::copy_n(axis.weight.begin() + static_cast<std::ptrdiff_t>(i * wide), cells,
                narrow.weight.begin() + static_cast<std::ptrdiff_t>(i * cells));
    // Pair positions depend on the tap count, so the pairs are derived again from the moved
    // weights; narrow.taps has to be set before this.
    PairWeights(narrow, i);
    narrow.longest = std::max(narrow.longest, static_cast<int>(axis.length[i]));
  }
  // Checked afresh, because a slice can fit bytes where the full axis did not once the lists that
  // failed are gone.
  narrow.byteLanes = ByteLaneWeights(narrow);
  return narrow;
}

// The head ends at the first list that reads past the row, and every later list joins the tail,
// even one that would fit. For 10 pixels (30 bytes) and 4 taps, a run at 4 ends at byte 28 and
// stays in the head; a run at 5 ends at 31 and starts the tail.
RowEndSplit SplitAtRowEnd(const KernelAxis& axis, int sourceLength) {
  int headCount = 0;
  while (headCount < axis.count && axis.ReadEnd(headCount) <= 3 * sourceLength) ++headCount;
  int tailFirst = sourceLength;
  const size_t taps = static_cast<size_t>(axis.taps);
  // The tail's lowest index becomes its origin, so that no shifted index falls below 0. All cells
  // are searched because mirrored lists need not rise.
  for (size_t cell = static_cast<size_t>(headCount) * taps; cell < axis.index.size(); ++cell) {
    tailFirst = std::min(tailFirst, axis.index[cell]);
  }
  // An empty tail leaves sourceLength here; this keeps the origin on a real pixel.
  tailFirst = std::min(tailFirst, sourceLength - 1);
  return {SliceKernelAxis(axis, 0, headCount, 0), SliceKernelAxis(axis, headCount, axis.count, tailFirst), tailFirst};
}

}  // namespace vorn
