/*
 * Turns a source length, a destination length and a kernel into integer weight lists.
 * BuildContributors fixes the scale, then places each destination index on the source axis and
 * hands its center to the enlarging or shrinking helper, which samples the kernel at every source
 * position in reach. Append mirrors positions beyond the edges and drops weights that round to 0.
 * Centers come from the index itself, not from a running sum, so lists built in pieces and joined
 * by AppendContributors equal those built at once.
 */
#include "engine/taps/contributors.h"

namespace vorn {
namespace {

int MirrorIndex(long long j, int sourceLength) {
  // The left edge pixel is not repeated but the right one is: for length 10, -1 gives 1, while 10
  // gives 9 and 11 gives 8. It reflects once only, so for length 2 position -3 gives 3, still
  // outside.
  if (j < 0) return static_cast<int>(-j);
  if (j >= sourceLength) return static_cast<int>(2LL * sourceLength - j - 1);
  return static_cast<int>(j);
}

// Half-to-even rounding, the mode the FPU is left in. lrint stores the
// rounded value directly; casting rint's result would switch the FPU to
// truncation and back for every weight, which costs more than the kernel.
int RoundWeight(long double value) { return static_cast<int>(__builtin_lrintl(value)); }

// Floor and ceiling through the same rounding, for the same reason.
long long FloorToInteger(long double value) {
  // Rounding may land above the value, and then one is taken off: 2.7 rounds to 3 and gives 2,
  // while 2.3 rounds to 2 and stays.
  const long long nearest = __builtin_llrintl(value);
  return nearest > value ? nearest - 1 : nearest;
}

long long CeilToInteger(long double value) {
  const long long nearest = __builtin_llrintl(value);
  return nearest < value ? nearest + 1 : nearest;
}

void Append(ContributorLists& lists, long long j, int weight, int sourceLength) {
  if (weight != 0) lists.pairs.push_back({MirrorIndex(j, sourceLength), weight});
}

// Enlarging or same size: the kernel at its own width.
void AddEnlargingList(ContributorLists& lists, double center, const KernelFilter& filter, int sourceLength) {
  const long long first = FloorToInteger(static_cast<long double>(center) - filter.support);
  const long long last = CeilToInteger(static_cast<long double>(center) + filter.support);
  for (long long j = first; j <= last; ++j) {
    const auto x = static_cast<double>(static_cast<long double>(center) - j);
    Append(lists, j, RoundWeight(static_cast<long double>(filter.weight(x)) * kWeightScale), sourceLength);
  }
}

// Shrinking: the kernel stretched by 1 / scale so that it low-passes.
void AddShrinkingList(ContributorLists& lists, double center, double width, double fscale, const KernelFilter& filter,
                      int sourceLength) {
  const long long first = FloorToInteger(static_cast<long double>(center) - width);
  const long long last = CeilToInteger(static_cast<long double>(center) + width);
  for (long long j = first; j <= last; ++j) {
    const auto x = static_cast<double>((static_cast<long double>(center) - j) / fscale);
    // Stretching by fscale brings in about fscale times as many pixels, so each weight is divided
    // by it to keep the total near 256. Weights are rounded one by one, so the total can still
    // differ a little.
    const long double scaled = static_cast<long double>(filter.weight(x)) * kWeightScale / fscale;
    Append(lists, j, RoundWeight(scaled), sourceLength);
  }
}

}  // namespace

double KernelScale(int sourceLength, int destLength) {
  // A length of 1 would make the other formula divide by 0 or return a scale of 0, which the
  // caller divides by. Otherwise 5 to 9 pixels gives 8 / 4 = 2, and destination 8 sits on source
  // 4.
  if (sourceLength == 1 || destLength == 1) {
    return static_cast<double>(static_cast<long double>(destLength) / sourceLength);
  }
  return static_cast<double>(static_cast<long double>(destLength - 1) / (sourceLength - 1));
}

ContributorLists BuildContributors(int sourceLength, int destLength, const KernelFilter& filter) {
  return BuildContributors(sourceLength, destLength, filter, 0, destLength);
}

ContributorLists BuildContributors(int sourceLength, int destLength, const KernelFilter& filter, int first, int end) {
  ContributorLists lists;
  lists.first.reserve(static_cast<size_t>(end - first) + 1);
  const double scale = KernelScale(sourceLength, destLength);
  const auto width = static_cast<double>(static_cast<long double>(filter.support) / scale);
  const auto fscale = static_cast<double>(1.0L / scale);
  for (int i = first; i < end; ++i) {
    lists.first.push_back(static_cast<int>(lists.pairs.size()));
    const auto center = static_cast<double>(static_cast<long double>(i) / scale);
    if (scale < 1.0) {
      AddShrinkingList(lists, center, width, fscale, filter, sourceLength);
    } else {
      AddEnlargingList(lists, center, filter, sourceLength);
    }
  }
  // The closing entry ends the last list; Count and List both rely on it.
  lists.first.push_back(static_cast<int>(lists.pairs.size()));
  return lists;
}

void AppendContributors(ContributorLists& lists, const ContributorLists& part) {
  if (lists.first.empty()) lists.first.push_back(0);
  const int offset = static_cast<int>(lists.pairs.size());
  // Entry 0 of `part` is skipped because the last entry of `lists` already marks that spot: {0, 3}
  // and {0, 2, 4} join to {0, 3, 5, 7}.
  for (size_t k = 1; k < part.first.size(); ++k) lists.first.push_back(offset + part.first[k]);
  lists.pairs.insert(lists.pairs.end(), part.pairs.begin(), part.pairs.end());
}

}  // namespace vorn
