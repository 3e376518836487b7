/*
 * Resamples a 24-bit bitmap by area in one top-down walk, holding only four source rows at a time.
 * The outer loop cuts the height into steps, each lying within one source row and one destination
 * row. Each step adds its weighted values to one line of sums, which is scaled, written and
 * cleared when a destination row completes. Steps must run in order, because the row window only
 * slides down and the sums carry over between steps.
 */
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/area/area_values.h"
#include "engine/reference_paths.h"
#include "engine/resample_paths.h"

namespace vorn {
namespace {

// The four source rows around the current one; row r lives in slot r mod 4
// so sliding down by one row loads exactly one new row.
class RowWindow {
 public:
  RowWindow(TIEBitmap& source) : source_(source), rows_(4, std::vector<std::uint8_t>(3 * size_t(source.Width()))) {}
  // Copies the pixel bytes, so later steps read the window and not the source's row pointer.
  // Loading r replaces row r - 4.
  void Load(int r) { std::memcpy(rows_[size_t(r % 4)].data(), source_.Row(r), rows_[0].size()); }
  const std::uint8_t* Get(int r) const { return rows_[size_t(r % 4)].data(); }

 private:
  TIEBitmap& source_;
  std::vector<std::vector<std::uint8_t>> rows_;
};

struct AreaState {
  int sw, sh, dw, dh;
  // Source pixels per destination pixel, above 1 when shrinking.
  double sx, sy;
  AreaMode mode;
  bool bicubic;
  // Overlap widths in the order AccumulateStep meets them, reused for every step.
  std::vector<double> table;
};

// One vertical step: walks the whole width once, adding each overlap's
// weighted value into the accumulator of its destination column.
template <bool kBicubic, AreaMode kMode>
void AccumulateStep(const AreaState& a, const AreaRows& rows, double G, double I, std::vector<double>& acc) {
  double J = 0.0;
  int t = 0;
  size_t k = 0;
  int d = 0;
  while (d < a.dw) {
    // The last source column closes every remaining destination column, so rounding in J cannot
    // push t past the edge.
    const bool atBoundary = EndsAtDestination(t, J, a.sx) || t >= a.sw - 1;
    double L = 1.0;
    if (atBoundary) {
      J = static_cast<double>(static_cast<long double>(J) + a.sx);
      L = static_cast<double>(static_cast<long double>(J) - t);
    }
    // k advances on every pass, so the table must split the width exactly as this loop does.
    const auto N = static_cast<double>(static_cast<long double>(a.table[k]) * I);
    ++k;
    for (int c = 0; c < 3; ++c) {
      const long double v = AreaValue<kBicubic, kMode>(rows, AreaColumnsFor(t, a.sw, c), G, L);
      double& total = acc[3 * size_t(d) + size_t(c)];
      // Rounded to double after each addition; regrouping the sums could change the output bytes.
      total = static_cast<double>(total + N * v);
    }
    if (atBoundary) {
      ++d;
    } else {
      ++t;
    }
  }
}

void WriteRow(std::vector<double>& acc, double factor, std::uint8_t* out) {
  ScaleToBytes(acc.data(), acc.size(), factor, out);
  // The next destination row relies on starting from zero.
  std::fill(acc.begin(), acc.end(), 0.0);
}

}  // namespace

void AreaResamplePlain24(TIEBitmap& source, TIEBitmap& dest, bool bicubic, const TIEProgressEvent& progress,
                         void* sender) {
  AreaState a;
  a.sw = source.Width(), a.sh = source.Height(), a.dw = dest.Width(), a.dh = dest.Height();
  if (a.sw <= 0 || a.sh <= 0 || a.dw <= 0 || a.dh <= 0) return;
  a.sx = static_cast<double>(static_cast<long double>(a.sw) / a.dw);
  a.sy = static_cast<double>(static_cast<long double>(a.sh) / a.dh);
  a.mode = AreaModeFor(a.sx, a.sy);
  a.bicubic = bicubic;
  a.table = BuildSegmentTable(a.sw, a.dw, a.sx);
  // Turns the area-weighted sum into a mean.
  const auto factor = static_cast<double>(1.0L / (static_cast<long double>(a.sx) * a.sy));

  RowAccessScope readOnly(source, ieRowRead);
  RowAccessScope writeOnly(dest, ieRowWrite);
  RowWindow window(source);
  for (int r = 0; r < std::min(3, a.sh); ++r) window.Load(r);
  std::vector<double> acc(3 * size_t(a.dw), 0.0);
  int j = 0, finished = 0;
  double B = 0.0, C = 0.0;
  while (finished < a.dh) {
    const bool complete = EndsAtDestination(j, C, a.sy) || j >= a.sh - 1;
    double G = 1.0, I;
    if (complete) {
      C = static_cast<double>(static_cast<long double>(C) + a.sy);
      G = static_cast<double>(static_cast<long double>(C) - j);
      I = static_cast<double>(static_cast<long double>(C) - B);
    } else {
      I = static_cast<double>(static_cast<long double>(j) + 1 - B);
    }
    B = static_cast<double>(static_cast<long double>(B) + I);
    const AreaRows rows{window.Get(PreviousIndex(j)), window.Get(j), window.Get(NextIndex(j, a.sh)),
                        window.Get(AfterNextIndex(j, a.sh))};
    WithAreaMode(a.bicubic, a.mode,
                 [&]<bool kBicubic, AreaMode kMode>() { AccumulateStep<kBicubic, kMode>(a, rows, G, I, acc); });
    // j stays put on completion, since the same source row may reach into the next destination
    // row.
    if (complete) {
      WriteRow(acc, factor, dest.Row(finished));
      ++finished;
      ReportProgress(progress, sender, static_cast<int>(static_cast<long double>(finished) / a.dh * 100));
    } else {
      ++j;
      // Row j + 2 is loaded only if it exists.
      if (j + 1 < a.sh - 1) window.Load(j + 2);
    }
  }
  dest.FlushRows();
}

}  // namespace vorn
