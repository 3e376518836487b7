// Contributor lists laid out for the fast kernel passes: every list padded
// to the same number of taps (zero weights, which change no total), indices
// already clamped, weights paired for 16-bit multiply-add, and for each
// destination index the weight total with the reciprocal that lets a float
// multiply stand in for the integer division. Built once per axis; read-only
// afterwards, so any number of threads may share it.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "engine/taps/contributors.h"

namespace vorn {

// Added before truncating total x (1 / weight total) in single precision:
// larger than the product's rounding error below 256, smaller than the gap
// 1 / weight total that separates a quotient from the next integer, so the
// truncated result equals the integer division's wherever it is used.
constexpr float kResolveBias = 1.0f / 8192;
// The largest weight total and the largest sum of weight magnitudes for
// which that holds (totals then stay below 2^24, exact in a float).
constexpr int kMaxFloatDivisor = 4096;
constexpr int kMaxFloatWeightMass = 65535;

struct KernelAxis {
  int count = 0;                          // destination indices
  int taps = 0;                           // per index, a multiple of 4
  std::vector<std::int32_t> index;        // count x taps, clamped to the source
  std::vector<std::int16_t> weight;       // count x taps
  std::vector<std::uint32_t> weightPair;  // count x taps / 2: weight 2k low, 2k + 1 high
  // count x taps / 4 groups of eight: pair 2k four times, then pair 2k + 1
  // four times, ready for one 256-bit multiply-add over four taps.
  std::vector<std::uint32_t> laneWeights;
  // count x taps / 4 groups of four: the group's four weights as signed
  // bytes, four times over, for byte multiply-adds of runs; empty unless
  // every list fits them (see FitsByteLanes).
  std::vector<std::uint32_t> byteLanes;
  std::vector<std::int32_t> length;       // real taps per index (before padding)
  std::vector<std::int32_t> weightTotal;  // per index
  std::vector<float> reciprocal;          // per index; 0 where the division must stay integer
  // Per index: the first source index when the list reads consecutive
  // pixels (its padding then continues the run with zero weights), else -1.
  std::vector<std::int32_t> run;
  // Every list reads a single pixel: w x v / w is v, so the pass copies.
  bool singleTaps = false;
  int longest = 0;  // real taps of the longest list
  // One past the highest source index a real tap reads: rows of samples
  // are readable that far.
  int sampleEnd = 0;

  // Bytes a source row must be readable past its last pixel (3-byte pixels)
  // for the vector loops: padded runs and 16-byte loads reach that far.
  int RowSlack() const { return 3 * taps + 16; }
  // One past the last byte of a 3-byte pixel row that the vector loops
  // read for destination index i.
  int ReadEnd(int i) const;
};

KernelAxis PrepareKernelAxis(const ContributorLists& lists, int sourceLength);

// The taps a list of `length` taps is padded to: a multiple of 4, at least 4.
int PaddedTapCount(int length);

// A row across when axis.singleTaps: every destination pixel of kBytes is
// its one source pixel (w x v / w is v). Three-byte pixels move as four
// bytes, the fourth overwritten by the next pixel, wherever that reads and
// writes inside the rows.
template <int kBytes>
void CopySingleTaps(const std::uint8_t* src, std::uint8_t* out, const KernelAxis& axis, int sourceLength) {
  const std::int32_t* index = axis.index.data();
  for (int i = 0; i < axis.count; ++i, index += axis.taps, out += kBytes) {
    const std::uint8_t* pixel = src + kBytes * static_cast<size_t>(*index);
    if (kBytes == 3 && i + 1 < axis.count && *index + 1 < sourceLength) {
      std::uint32_t word;
      std::memcpy(&word, pixel, sizeof word);
      std::memcpy(out, &word, sizeof word);
    } else {
      std::memcpy(out, pixel, kBytes);
    }
  }
}

// Destination indices [first, end) of `axis` as an axis of their own, with
// `shift` taken off every source index.
KernelAxis SliceKernelAxis(const KernelAxis& axis, int first, int end, int shift);

// `axis` laid out in `taps` taps per list (a multiple of 4, no less than
// any list's length): the same lists with less padding to work through.
KernelAxis NarrowKernelAxis(const KernelAxis& axis, int taps);

// A pass over 3-byte pixel rows split where the vector loops would read
// past the end of a row: `head` reads the row in place; `tail` covers the
// remaining destination indices and reads a copy of the row's pixels from
// `tailFirst` on, followed by RowSlack() readable bytes.
struct RowEndSplit {
  KernelAxis head;
  KernelAxis tail;
  int tailFirst = 0;
};

RowEndSplit SplitAtRowEnd(const KernelAxis& axis, int sourceLength);

// Whether byte multiply-adds give a list's exact totals. Taps are summed in
// pairs (2k, 2k + 1) into 16-bit lanes, one lane per channel for taps
// t % 8 in {0, 1}, {2, 3}, {4, 5} and {6, 7}. Every weight must be a signed
// byte, and each lane's positive weights may total at most 128 and its
// negative ones at least -128: then no pair saturates (at most 255 x 128)
// and every partial total of a lane, added in any order, stays within
// 255 x 128 of zero, inside 16 signed bits. The rows down use the same
// lanes, pair k of a list of rows adding into sum k % 4.
bool FitsByteLanes(std::span<const std::int16_t> weights);

// 1 / weightTotal when a float multiply gives the integer division's result
// for every total these weights can produce, else 0.
float ExactReciprocal(int weightTotal, int weightMass);

}  // namespace vorn

namespace vorn {

// What the vector loops compute per channel where the reciprocal is not 0,
// written out once in scalar form so that its exactness can be checked.
inline int FloatQuotient(int total, float reciprocal) {
  return static_cast<int>(static_cast<float>(total) * reciprocal + kResolveBias);
}

}  // namespace vorn
