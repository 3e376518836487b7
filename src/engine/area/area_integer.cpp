#include "engine/area/area_integer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "engine/area/area_exact_taps.h"
#include "engine/area/area_exactness.h"
#include "engine/area/area_integer_lines.h"
#include "engine/area/area_integer_scale.h"
#include "engine/area/area_line_cache.h"
#include "engine/rows/kernel_rows.h"
#include "engine/rows/pair_sums_across.h"
#include "engine/threads/helper_threads.h"
#include "engine/threads/per_thread.h"

namespace vorn {
namespace {

// Weights of one axis scaled by 2^bits to whole numbers.
struct IntegerAxis {
  IntegerTaps taps;
  int bits = 0;
  double largestTotal = 0;  // of one destination line's weights
};

// Empty when a weight is negative or is no short binary fraction.
std::optional<IntegerAxis> ToIntegers(const TapTable<double>& taps) {
  IntegerAxis axis;
  RunFractionBits bits;
  for (const double w : taps.AllWeights()) {
    if (w < 0) return std::nullopt;
    bits.Add(w);
  }
  if (bits.Bits() < 0) return std::nullopt;
  axis.bits = bits.Bits();
  // Scaling by a power of two is exact in double.
  const double scale = std::ldexp(1.0, axis.bits);
  axis.taps.Reserve(taps.size(), taps.AllWeights().size() / std::max<size_t>(taps.size(), 1) + 1);
  for (size_t d = 0; d < taps.size(); ++d) {
    const TapLine<double> t = taps[d];
    // Lines of weight 0 at either end (segments of no width) are left out.
    const auto nonzero = [](double w) { return w != 0.0; };
    const auto begin = std::find_if(t.weights.begin(), t.weights.end(), nonzero);
    const auto end = std::find_if(t.weights.rbegin(), t.weights.rend(), nonzero).base();
    axis.taps.StartLine(begin == end ? t.first : t.first + static_cast<int>(begin - t.weights.begin()));
    double total = 0;
    for (auto w = begin; w < end; ++w) {
      const double scaled = *w * scale;
      if (scaled > kLargestSixteenBitSum) return std::nullopt;
      axis.taps.Push(static_cast<std::uint16_t>(WholeNumber(scaled)));
      total += scaled;
    }
    if (begin == end) axis.taps.Push(0);
    axis.largestTotal = std::max(axis.largestTotal, total);
  }
  return axis;
}

// Where every destination column reads at most two source columns, each
// one's pixels and weights for the window loop across.
std::optional<PairSumsAcross> PairsOf(const IntegerTaps& columns, int sourceWidth) {
  std::vector<TwoTapPixel> pixels;
  pixels.reserve(columns.size());
  for (size_t d = 0; d < columns.size(); ++d) {
    const TapLine<std::uint16_t> t = columns[d];
    if (t.weights.size() > 2) return std::nullopt;
    const bool two = t.weights.size() == 2;
    pixels.push_back({t.first, t.first + (two ? 1 : 0), t.weights[0], two ? t.weights[1] : std::uint16_t{0}});
  }
  return PairSumsAcross(TwoTapWindows(std::move(pixels), sourceWidth));
}

// The sum across: through windows where every column reads at most two
// source columns and each source row is summed across once, else through
// the column table.
struct IntegerAcross {
  int bits = 0;
  double largestTotal = 0;
  std::optional<PairSumsAcross> pairs;
  std::optional<IntegerColumns> table;
};

std::optional<IntegerAcross> PrepareAcross(const AreaPlan& plan, bool interpolate, bool windows) {
  std::optional<IntegerAxis> columns = ToIntegers(ColumnTaps<double>(plan, interpolate));
  if (!columns) return std::nullopt;
  IntegerAcross across{columns->bits, columns->largestTotal, std::nullopt, std::nullopt};
  if (windows) across.pairs = PairsOf(columns->taps, plan.sw);
  if (!across.pairs) across.table.emplace(columns->taps, plan.sw);
  return across;
}

class IntegerRows {
 public:
  IntegerRows(const AreaPlan& plan, IntegerAcross across, IntegerTaps rows, int shift, RowAddresses& source,
              RowAddresses& dest)
      : plan_(plan),
        pairs_(std::move(across.pairs)),
        columns_(std::move(across.table)),
        rows_(std::move(rows)),
        shift_(shift),
        source_(source),
        dest_(dest) {}

  // Down first when shrinking down (fewer destination rows to sum
  // across), across first when enlarging down (each source row summed
  // across once and kept for the destination rows that read it).
  void Form(int first, int end) {
    Scratch& s = scratch_.Mine();
    const size_t values = 3 * static_cast<size_t>(plan_.dw);
    for (int y = first; y < end; ++y) {
      const TapLine<std::uint16_t> r = rows_[static_cast<size_t>(y)];
      const size_t taps = r.weights.size();
      if (acrossFirst_) {
        s.lines.resize(taps);
        for (size_t i = 0; i < taps; ++i) s.lines[i] = s.across.Get(r.first + static_cast<int>(i));
        SumLinesDown(s.lines.data(), r.weights.data(), taps, shift_, dest_.Row(y), values);
      } else {
        s.rows.resize(taps);
        for (size_t i = 0; i < taps; ++i) s.rows[i] = source_.Row(r.first + static_cast<int>(i));
        SumRowsDown(s.rows.data(), r.weights.data(), taps, s.down.data(), 3 * static_cast<size_t>(plan_.sw));
        columns_->SumAcross(s.down.data(), s.sums.data());
        ShiftToBytes(s.sums.data(), shift_, dest_.Row(y), values);
      }
    }
  }

 private:
  struct Scratch {
    explicit Scratch(const IntegerRows& owner)
        : down(3 * static_cast<size_t>(owner.plan_.sw) + IntegerColumns::kPadding, 0),
          sums(3 * static_cast<size_t>(owner.plan_.dw) + IntegerColumns::kPadding),
          across(3 * static_cast<size_t>(owner.plan_.dw) + IntegerColumns::kPadding,
                 [this, &owner](int row, std::uint16_t* line) {
                   const std::uint8_t* source = owner.source_.Row(row);
                   if (owner.pairs_) {
                     owner.pairs_->Run(source, line);
                     return;
                   }
                   const std::uint16_t one = 1;
                   SumRowsDown(&source, &one, 1, down.data(), 3 * static_cast<size_t>(owner.plan_.sw));
                   owner.columns_->SumAcross(down.data(), line);
                 }) {}
    std::vector<std::uint16_t> down, sums;
    LineCache<std::uint16_t> across;
    std::vector<const std::uint8_t*> rows;
    std::vector<const std::uint16_t*> lines;
  };

  const AreaPlan& plan_;
  bool acrossFirst_ = plan_.dh > plan_.sh;
  // Summing across, through windows where every column reads at most two
  // source columns, else through the column table.
  std::optional<PairSumsAcross> pairs_;
  std::optional<IntegerColumns> columns_;
  IntegerTaps rows_;
  int shift_;
  RowAddresses& source_;
  RowAddresses& dest_;
  PerThread<Scratch> scratch_{[this] { return std::make_unique<Scratch>(*this); }};
};

}  // namespace

RowBandWork IntegerAreaRows(const AreaPlan& plan, bool bicubic, RowAddresses& source, RowAddresses& dest,
                            double factor) {
  // Without AVX2 the float rows, vectorised for any processor, are faster.
  if (ActiveSimdLevel() < SimdLevel::Avx2) return {};
  if (!AreaIsLinear(plan, bicubic)) return {};
  const bool interpolateAcross = plan.mode == AreaMode::Both || plan.mode == AreaMode::Horizontal;
  const bool interpolateDown = plan.mode == AreaMode::Both || plan.mode == AreaMode::Vertical;
  // The two axes are worked out side by side; the weights are used only
  // once the analysis of both shows the regrouped sums exact.
  AxisSpan columnSpan, rowSpan;
  std::optional<IntegerAcross> across;
  std::optional<IntegerAxis> rows;
  RunSideBySide(
      SideBySidePays(static_cast<long long>(plan.segments.size() + plan.steps.size())),
      [&] {
        columnSpan = ColumnSpan(plan, bicubic);
        across = PrepareAcross(plan, interpolateAcross, plan.dh > plan.sh);
      },
      [&] {
        rowSpan = RowSpan(plan, bicubic);
        rows = ToIntegers(RowTaps<double>(plan, interpolateDown));
      });
  if (CombineSpans(plan, bicubic, factor, columnSpan, rowSpan).type == ExactType::None) return {};
  if (!across || !rows || 255 * across->largestTotal * rows->largestTotal > kLargestSixteenBitSum) return {};
  const std::optional<int> shift = ShiftForFactor(factor, across->bits + rows->bits);
  if (!shift) return {};
  auto work = std::make_shared<IntegerRows>(plan, std::move(*across), std::move(rows->taps), *shift, source, dest);
  return [work](int first, int end) { work->Form(first, end); };
}

}  // namespace vorn
