#include "engine/area/area_integer_bicubic.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "engine/area/area_exact_taps.h"
#include "engine/area/area_exactness.h"
#include "engine/area/area_integer_lines.h"
#include "engine/area/area_integer_scale.h"
#include "engine/kernel/kernel_intermediate_rows.h"
#include "engine/rows/kernel_colour_across.h"
#include "engine/rows/kernel_rows.h"
#include "engine/taps/kernel_axis.h"
#include "engine/threads/helper_threads.h"
#include "engine/threads/per_thread.h"

namespace vorn {
namespace {

constexpr double kLargestSigned = 32767;

// The four cubic weights x scale, in the order of the lines they weigh:
// before, at, after and after next. Only called once the span analysis
// found every weight a double with at most log2(scale) fraction bits, so
// the products are whole numbers, and sums of a few of them, exact in
// double arithmetic, which runs far faster than the extended one here.
std::array<double, 4> ScaledInOrder(const CubicWeights& w, double scale) {
  return {static_cast<double>(w.far0) * scale, static_cast<double>(w.near0) * scale,
          static_cast<double>(w.near1) * scale, static_cast<double>(w.far2) * scale};
}

// One step down: its four rows, their weights and its height, scaled.
struct DownStep {
  int rows[4];
  std::int16_t weights[4];
  std::uint16_t height;
};

class IntegerBicubic {
 public:
  IntegerBicubic(const AreaPlan& plan, RowAddresses& source, RowAddresses& dest)
      : plan_(plan), source_(source), dest_(dest), segments_(SegmentsWithWidth(plan)) {}

  // Works out the scaled weights, across and down side by side; false
  // where the plan does not allow the integer rows. The fraction bits of
  // the cubic weights scale them (across, the top of the clamp down,
  // 255 x 2^bits, must fit a signed 16-bit lane), those of the widths and
  // heights scale the sums.
  bool Prepare(double factor) {
    // Each side writes its results once, at its end (see PrepareDown).
    AxisSpan columns, rows;
    bool acrossReady = false, downReady = false;
    long double heights = 0, widths = 0;
    RunSideBySide(
        SideBySidePays(static_cast<long long>(plan_.segments.size() + plan_.steps.size())),
        [&] {
          const AxisSpan span = ColumnSpan(plan_, true);
          long double largest = 0;
          const bool ready = span.weightBits >= 0 && span.valueBits >= 0 && span.valueBits < 15 &&
                             PrepareAcross(span.valueBits) && PrepareColumns(span.weightBits, largest);
          if (ready) across_.emplace(acrossAxis_, plan_.sw);
          columns = span, widths = largest, acrossReady = ready;
        },
        [&] {
          const AxisSpan span = RowSpan(plan_, true);
          long double largest = 0;
          const bool ready = span.weightBits >= 0 && span.valueBits >= 0 && span.valueBits <= 7 &&
                             PrepareDown(span.valueBits, span.weightBits, largest);
          rows = span, heights = largest, downReady = ready;
        });
    if (!acrossReady || !downReady || CombineSpans(plan_, true, factor, columns, rows).type == ExactType::None) {
      return false;
    }
    high_ = static_cast<std::int16_t>(255 << rows.valueBits);
    if (static_cast<long double>(high_) * heights * widths > kLargestSixteenBitSum) return false;
    const std::optional<int> shift = ShiftForFactor(factor, rows.valueBits + rows.weightBits + columns.weightBits);
    if (!shift) return false;
    shift_ = *shift;
    if (ownColumnBits_ >= 0 && ownColumnBits_ <= shift_) {
      // x 2^bits then >> shift: no sum passes 16 bits, so one shift does both.
      ownColumnShift_ = shift_ - ownColumnBits_;
    }
    return true;
  }

  void Form(int first, int end) {
    Scratch& s = scratch_.Mine();
    const KernelRowKernels& kernels = KernelRowsFor(ActiveSimdLevel());
    const size_t values = 3 * segments_.size();
    const auto form = [&](int row, std::uint8_t* out) {
      across_->Run(source_.Row(row), s.across.data(), out, kernels);
    };
    for (int y = first; y < end; ++y) {
      s.held.NextList();
      const int from = firstStep_[static_cast<size_t>(y)], to = firstStep_[static_cast<size_t>(y) + 1];
      if (from == to) std::fill_n(s.acc.data(), values, std::uint16_t{0});
      for (int k = from; k < to; ++k) {
        const DownStep& step = steps_[static_cast<size_t>(k)];
        const std::uint8_t* rows[4];
        for (int r = 0; r < 4; ++r) rows[r] = s.held.Get(step.rows[r], form);
        AddClampedCubicDown(rows, step.weights, high_, step.height, s.acc.data(), values, k == from);
      }
      if (ownColumnShift_ >= 0) {
        ShiftToBytes(s.acc.data(), ownColumnShift_, dest_.Row(y), values);
        continue;
      }
      columns_->SumAcross(s.acc.data(), s.sums.data());
      ShiftToBytes(s.sums.data(), shift_, dest_.Row(y), 3 * static_cast<size_t>(plan_.dw));
    }
  }

 private:
  // Segments across as kernel lists over the source columns; every list's
  // weights total 2^bits (the cubic's weights total 1), the divisor the
  // truncated value needs.
  bool PrepareAcross(int bits) {
    ContributorLists lists;
    lists.first.reserve(segments_.size() + 1);
    lists.pairs.reserve(4 * segments_.size());
    const double scale = std::ldexp(1.0, bits);
    for (const HorizontalSegment& seg : segments_) {
      lists.first.push_back(static_cast<int>(lists.pairs.size()));
      const AreaColumns& o = seg.offsets;
      const int columns[4] = {o.previous / 3, o.current / 3, o.next / 3, o.afterNext / 3};
      const std::array<double, 4> weights = ScaledInOrder(seg.across, scale);
      double total = 0, mass = 0;
      for (int k = 0; k < 4; ++k) {
        const double w = weights[static_cast<size_t>(k)];
        total += w;
        mass += std::fabs(w);
        if (w != 0) lists.pairs.push_back({columns[k], static_cast<int>(WholeNumber(w))});
      }
      if (total != scale || 255 * mass > kLargestSigned) return false;
    }
    lists.first.push_back(static_cast<int>(lists.pairs.size()));
    acrossAxis_ = PrepareKernelAxis(lists, plan_.sw);
    return true;
  }

  // Builds the steps in vectors of their own and stores them (and the other
  // results) once at the end: the across side works on this object at the
  // same time, and members written step by step would share its cache lines.
  // Steps of no height add nothing to a row and are left out: where a
  // destination row ends on a source row's edge the walk has one for each.
  bool PrepareDown(int bits, int heightBits, long double& largestHeights) {
    const double scale = std::ldexp(1.0, bits);
    const long double heightScale = std::ldexp(1.0L, heightBits);
    std::vector<DownStep> steps;
    std::vector<int> firstStep;
    steps.reserve(plan_.steps.size());
    firstStep.reserve(static_cast<size_t>(plan_.dh) + 1);
    long double largest = 0;
    int held = 1;
    for (int y = 0; y < plan_.dh; ++y) {
      firstStep.push_back(static_cast<int>(steps.size()));
      long double heights = 0;
      for (int k = plan_.firstStep[static_cast<size_t>(y)]; k < plan_.firstStep[static_cast<size_t>(y) + 1]; ++k) {
        const VerticalStep& step = plan_.steps[static_cast<size_t>(k)];
        if (step.I == 0) continue;
        const std::optional<DownStep> down = ScaledStep(step, scale, heightScale);
        if (!down) return false;
        heights += down->height;
        steps.push_back(*down);
      }
      largest = std::max(largest, heights);
      held = std::max(held, 4 * (static_cast<int>(steps.size()) - firstStep.back()) + 1);
    }
    firstStep.push_back(static_cast<int>(steps.size()));
    steps_ = std::move(steps);
    firstStep_ = std::move(firstStep);
    rowsHeld_ = held;
    largestHeights = largest;
    return true;
  }

  // One step's rows, weights x scale and height x heightScale, or empty
  // where they pass the 16-bit lanes.
  std::optional<DownStep> ScaledStep(const VerticalStep& step, double scale, long double heightScale) const {
    const int j = step.row;
    DownStep down{{PreviousIndex(j), j, NextIndex(j, plan_.sh), AfterNextIndex(j, plan_.sh)}, {}, 0};
    const std::array<double, 4> weights = ScaledInOrder(step.down, scale);
    double mass = 0;
    for (int k = 0; k < 4; ++k) {
      const double w = weights[static_cast<size_t>(k)];
      down.weights[k] = static_cast<std::int16_t>(WholeNumber(w));
      mass += std::fabs(w);
    }
    const long double height = step.I * heightScale;
    if (255 * mass > kLargestSigned || height > kLargestSixteenBitSum) return std::nullopt;
    down.height = static_cast<std::uint16_t>(WholeNumber(height));
    return down;
  }

  // Segments come in column order; a column whose segments all have no
  // width sums nothing.
  bool PrepareColumns(int bits, long double& largestWidths) {
    const long double scale = std::ldexp(1.0L, bits);
    const auto columns = static_cast<size_t>(plan_.dw);
    IntegerTaps taps;
    taps.Reserve(columns, segments_.size() / columns + 1);
    long double largest = 0;
    size_t k = 0;
    for (size_t d = 0; d < columns; ++d) {
      const bool empty = k == segments_.size() || static_cast<size_t>(segments_[k].column) != d;
      taps.StartLine(empty ? 0 : static_cast<int>(k));
      long double total = 0;
      for (; k < segments_.size() && static_cast<size_t>(segments_[k].column) == d; ++k) {
        const long double w = segments_[k].width * scale;
        if (w > kLargestSixteenBitSum) return false;
        taps.Push(static_cast<std::uint16_t>(WholeNumber(w)));
        total += w;
      }
      if (empty) taps.Push(0);
      largest = std::max(largest, total);
    }
    largestWidths = largest;
    columns_.emplace(taps, static_cast<int>(segments_.size()));
    ownColumnBits_ = OwnColumnBits(taps);
    return true;
  }

  // Where every destination column is one segment of its own, all of one
  // width 2^bits once scaled (doubling, for one): those bits, else -1.
  int OwnColumnBits(const IntegerTaps& taps) const {
    if (segments_.size() != taps.size()) return -1;
    const std::uint16_t width = taps[0].weights.front();
    for (size_t d = 0; d < taps.size(); ++d) {
      const TapLine<std::uint16_t> t = taps[d];
      if (t.first != static_cast<int>(d) || t.weights.size() != 1 || t.weights[0] != width) return -1;
    }
    return std::has_single_bit(width) ? std::countr_zero(width) : -1;
  }

  struct Scratch {
    explicit Scratch(const IntegerBicubic& owner)
        : held(owner.rowsHeld_, 3 * owner.segments_.size()),
          across(owner.across_->ScratchBytes()),
          acc(3 * owner.segments_.size() + IntegerColumns::kPadding),
          sums(3 * static_cast<size_t>(owner.plan_.dw) + IntegerColumns::kPadding) {}
    IntermediateRows held;
    std::vector<std::uint8_t> across;
    std::vector<std::uint16_t> acc, sums;
  };

  const AreaPlan& plan_;
  RowAddresses& source_;
  RowAddresses& dest_;
  std::vector<HorizontalSegment> segments_;
  KernelAxis acrossAxis_;
  std::optional<ColourAcross> across_;
  std::vector<DownStep> steps_;
  std::vector<int> firstStep_;  // each destination row's first in steps_
  std::optional<IntegerColumns> columns_;
  std::int16_t high_ = 0;
  int rowsHeld_ = 1;
  int shift_ = 0;
  int ownColumnBits_ = -1;
  int ownColumnShift_ = -1;  // the shift straight from the segments, or -1
  PerThread<Scratch> scratch_{[this] { return std::make_unique<Scratch>(*this); }};
};

}  // namespace

RowBandWork IntegerBicubicRows(const AreaPlan& plan, RowAddresses& source, RowAddresses& dest, double factor) {
  // Without AVX2 the float rows, vectorised for any processor, are faster.
  if (ActiveSimdLevel() < SimdLevel::Avx2 || !plan.bicubic || plan.mode != AreaMode::Both) return {};
  auto rows = std::make_shared<IntegerBicubic>(plan, source, dest);
  if (!rows->Prepare(factor)) return {};
  return [rows](int first, int end) { rows->Form(first, end); };
}

}  // namespace vorn
