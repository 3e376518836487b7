// Area bilinear and bicubic as they run: the vertical walk and the
// horizontal segments worked out once, then every destination row formed
// independently, so rows split over the engine's threads. Each accumulator
// still receives the same products in the same order as in the plain walk,
// so the bytes are identical. Temporary-file sources stream through the
// plain walk's row window instead.
#include <memory>
#include <vector>

#include "engine/area/area_exact.h"
#include "engine/area/area_integer.h"
#include "engine/area/area_integer_bicubic.h"
#include "engine/area/area_line_cache.h"
#include "engine/area/area_plan.h"
#include "engine/area/area_rows.h"
#include "engine/area/area_values.h"
#include "engine/bitmap/row_addresses.h"
#include "engine/reference_paths.h"
#include "engine/resample_paths.h"
#include "engine/threads/per_thread.h"
#include "engine/threads/progress_sequence.h"
#include "engine/threads/row_bands.h"

namespace vorn {
namespace {

// Rows already combined across by the bicubic (one value per segment and
// channel), kept for the next steps: each source row serves up to four
// steps running, and the horizontal cubics depend on the row alone.
template <typename Value>
class AcrossRows : public LineCache<Value> {
 public:
  AcrossRows(const AreaPlan& plan, RowAddresses& source, bool truncate)
      : LineCache<Value>(3 * plan.segments.size(), [&plan, &source, truncate](int row, Value* values) {
          Fill(plan, source.Row(row), truncate, values);
        }) {}

 private:
  static void Fill(const AreaPlan& plan, const std::uint8_t* p, bool truncate, Value* values) {
    for (size_t s = 0; s < plan.segments.size(); ++s) {
      const HorizontalSegment& seg = plan.segments[s];
      for (int c = 0; c < 3; ++c) {
        const AreaColumns& o = seg.offsets;
        const double v = CubicWith(seg.across, p[o.previous + c], p[o.current + c], p[o.next + c], p[o.afterNext + c]);
        values[3 * s + size_t(c)] = static_cast<Value>(truncate ? static_cast<double>(static_cast<long long>(v)) : v);
      }
    }
  }
};

struct StepRows {
  AreaRows rows;
  int above, row, below, after;  // their indices
};

StepRows RowsOfStep(const AreaPlan& plan, RowAddresses& source, int j) {
  const int above = PreviousIndex(j), below = NextIndex(j, plan.sh), after = AfterNextIndex(j, plan.sh);
  return {{source.Row(above), source.Row(j), source.Row(below), source.Row(after)}, above, j, below, after};
}

// Adds N x value of every segment of one step, value(s, c) giving the
// interpolated value of segment s, channel c.
template <typename ValueOf>
void AddStep(const AreaPlan& plan, const VerticalStep& step, double* acc, ValueOf value) {
  for (size_t s = 0; s < plan.segments.size(); ++s) {
    const HorizontalSegment& seg = plan.segments[s];
    const auto N = static_cast<double>(static_cast<long double>(seg.width) * step.I);
    double* total = acc + 3 * seg.column;
    for (int c = 0; c < 3; ++c) total[c] = static_cast<double>(total[c] + N * value(s, c));
  }
}

AreaColumns OffsetsFor(const HorizontalSegment& seg, int c) {
  return {seg.offsets.previous + c, seg.offsets.current + c, seg.offsets.next + c, seg.offsets.afterNext + c};
}

// Forms destination rows of one band; per mode, the values that do not
// depend on the step come from the caches.
template <bool kBicubic, AreaMode kMode>
class RowFormer {
 public:
  RowFormer(const AreaPlan& plan, RowAddresses& source)
      : plan_(plan), source_(source), across_(plan, source, true), acrossDoubles_(plan, source, false) {}

  void Step(const VerticalStep& step, double* acc) {
    const StepRows r = RowsOfStep(plan_, source_, step.row);
    if constexpr (kBicubic && kMode == AreaMode::Both) {
      const std::uint8_t* a = across_.Get(r.above);
      const std::uint8_t* b = across_.Get(r.row);
      const std::uint8_t* c = across_.Get(r.below);
      const std::uint8_t* d = across_.Get(r.after);
      AddStep(plan_, step, acc, [&](size_t s, int ch) -> long double {
        const size_t k = 3 * s + size_t(ch);
        return CubicWith(step.down, a[k], b[k], c[k], d[k]);
      });
    } else if constexpr (kBicubic && kMode == AreaMode::Horizontal) {
      const double* values = acrossDoubles_.Get(r.row);
      AddStep(plan_, step, acc, [&](size_t s, int ch) -> long double { return values[3 * s + size_t(ch)]; });
    } else {
      AddStep(plan_, step, acc, [&](size_t s, int ch) -> long double {
        return AreaValue<kBicubic, kMode>(r.rows, OffsetsFor(plan_.segments[s], ch), step.G, plan_.segments[s].L);
      });
    }
  }

 private:
  const AreaPlan& plan_;
  RowAddresses& source_;
  AcrossRows<std::uint8_t> across_;
  AcrossRows<double> acrossDoubles_;
};

// Forms destination rows of any band; each thread keeps its former (and
// the rows it has combined across) from one band to the next.
template <bool kBicubic, AreaMode kMode>
class ExtendedRows {
 public:
  ExtendedRows(const AreaPlan& plan, RowAddresses& source, RowAddresses& dest, double factor)
      : plan_(plan),
        dest_(dest),
        factor_(factor),
        formers_([this, &source] { return std::make_unique<Former>(plan_, source); }) {}

  void Form(int first, int end) {
    Former& former = formers_.Mine();
    std::vector<double>& acc = former.acc;
    for (int y = first; y < end; ++y) {
      std::fill(acc.begin(), acc.end(), 0.0);
      for (int s = plan_.firstStep[size_t(y)]; s < plan_.firstStep[size_t(y) + 1]; ++s)
        former.rows.Step(plan_.steps[size_t(s)], acc.data());
      ScaleToBytes(acc.data(), acc.size(), factor_, dest_.Row(y));
    }
  }

 private:
  struct Former {
    Former(const AreaPlan& plan, RowAddresses& source) : rows(plan, source), acc(3 * static_cast<size_t>(plan.dw)) {}
    RowFormer<kBicubic, kMode> rows;
    std::vector<double> acc;
  };

  const AreaPlan& plan_;
  RowAddresses& dest_;
  double factor_;
  PerThread<Former> formers_;
};

RowBandWork ExtendedAreaRows(const AreaPlan& plan, bool bicubic, RowAddresses& source, RowAddresses& dest,
                             double factor) {
  RowBandWork work;
  WithAreaMode(bicubic, plan.mode, [&]<bool kBicubic, AreaMode kMode>() {
    auto rows = std::make_shared<ExtendedRows<kBicubic, kMode>>(plan, source, dest, factor);
    work = [rows](int first, int end) { rows->Form(first, end); };
  });
  return work;
}

}  // namespace

RowBandWork AreaRowsWork(const AreaPlan& plan, bool bicubic, RowAddresses& source, RowAddresses& dest, double factor) {
  RowBandWork work = IntegerAreaRows(plan, bicubic, source, dest, factor);
  if (!work) work = IntegerBicubicRows(plan, source, dest, factor);
  if (!work) work = ExactAreaRows(plan, bicubic, source, dest, factor);
  if (!work) work = ExtendedAreaRows(plan, bicubic, source, dest, factor);
  return work;
}

double AreaScaleFactor(const AreaPlan& plan) {
  return static_cast<double>(1.0L / (static_cast<long double>(plan.sx) * plan.sy));
}

void AreaResample24(TIEBitmap& source, TIEBitmap& dest, bool bicubic, const TIEProgressEvent& progress, void* sender) {
  if (source.Width() <= 0 || source.Height() <= 0 || dest.Width() <= 0 || dest.Height() <= 0) return;
  RowAccessScope readOnly(source, ieRowRead);
  RowAddresses rows(source);
  if (!rows.Shareable()) {
    AreaResamplePlain24(source, dest, bicubic, progress, sender);
    return;
  }
  const AreaPlan plan = PlanArea(source.Width(), source.Height(), dest.Width(), dest.Height(), bicubic);
  const double factor = AreaScaleFactor(plan);

  RowAccessScope writeOnly(dest, ieRowWrite);
  RowAddresses out(dest);
  const long long stepsPerRow = static_cast<long long>(plan.steps.size()) / plan.dh + 1;
  const long long cost = stepsPerRow * static_cast<long long>(plan.segments.size()) * 3 * 8;
  RowBandWork work = AreaRowsWork(plan, bicubic, rows, out, factor);
  ProgressSequence sequence(progress, sender);
  RunRowBands(plan.dh, out.Shareable() ? ThreadsForRows(plan.dh, cost) : 1, work, [&](int finished) {
    sequence.ReportUpTo(finished,
                        [&](int y) { return static_cast<int>(static_cast<long double>(y + 1) / plan.dh * 100); });
  });
  out.Flush();
}

}  // namespace vorn
