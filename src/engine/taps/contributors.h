// Contributor lists of the kernel resampler: for every destination index the
// source indices and integer weights that make it. Built once per axis by a
// pure function; the passes only multiply, add and divide.
#pragma once

#include <span>
#include <vector>

#include "engine/taps/kernel_filters.h"

namespace vorn {

// Weights are fixed point with 8 fraction bits: small enough that a weight
// times a sample, summed over any list, stays far inside 32 bits.
constexpr int kWeightScale = 256;

struct Contributor {
  int index;  // mirrored at the edges but not clamped; may still lie outside
  int weight;
};

// List i is pairs[first[i] .. first[i + 1]), in increasing order of the
// unmirrored source position; zero weights are left out.
struct ContributorLists {
  std::vector<int> first;
  std::vector<Contributor> pairs;

  int Count() const { return static_cast<int>(first.size()) - 1; }
  std::span<const Contributor> List(int i) const {
    return {pairs.data() + first[static_cast<size_t>(i)], pairs.data() + first[static_cast<size_t>(i) + 1]};
  }
};

// Destination index i sits on source position i / scale, so the first and
// last destination pixels land on the first and last source pixels.
double KernelScale(int sourceLength, int destLength);

ContributorLists BuildContributors(int sourceLength, int destLength, const KernelFilter& filter);

// The lists of destination indices [first, end) only, list k being index
// first + k: the same lists, for setups that build an axis in pieces.
ContributorLists BuildContributors(int sourceLength, int destLength, const KernelFilter& filter, int first, int end);

// Appends the lists of `part` after those of `lists`.
void AppendContributors(ContributorLists& lists, const ContributorLists& part);

}  // namespace vorn
