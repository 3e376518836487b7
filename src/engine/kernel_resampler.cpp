// The kernel resampler as it runs: lists prepared once per axis, the
// vertical pass walked row by row (each destination row reads the
// intermediate rows of its list), vector loops chosen for the processor,
// and rows split over the engine's threads. Same bytes and the same
// progress values as the plain loops.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/kernel_colour_across.h"
#include "engine/kernel_intermediate_rows.h"
#include "engine/kernel_pixel_formats.h"
#include "engine/kernel_rows.h"
#include "engine/per_thread.h"
#include "engine/progress_sequence.h"
#include "engine/resample_paths.h"
#include "engine/row_access.h"
#include "engine/row_bands.h"
#include "engine/work_bitmap.h"

namespace vorn {
namespace {

// Per variant: how a source row becomes samples for the horizontal loop,
// and how a vertical result reaches the destination row. Each variant's
// Across is set up once per pass and shared by the threads; `scratch` is
// per thread, ScratchBytes() long and zero-filled.
struct ColourRows {
  using Pixels = ColourPixels;
  class Across : public ColourAcross {
   public:
    Across(const KernelAxis& axis, int sw, int) : ColourAcross(axis, sw) {}
  };
  static constexpr bool kWritesDirectly = true;
  static void Spread(const std::uint8_t*, std::uint8_t*, int) {}
};

struct OneBitRows {
  using Pixels = OneBitPixels;
  class Across {
   public:
    Across(const KernelAxis& axis, int sw, int dw) : axis_(axis), sw_(sw), dw_(dw) {}
    size_t ScratchBytes() const { return static_cast<size_t>(std::max(sw_, dw_)); }
    void Run(const std::uint8_t* src, std::uint8_t* scratch, std::uint8_t* out, const KernelRowKernels& kernels) const {
      for (int x = 0; x < sw_; ++x) scratch[x] = static_cast<std::uint8_t>(OneBitPixels::Sample(src, x, 0));
      kernels.horizontal1(scratch, out, axis_);
    }

   private:
    const KernelAxis& axis_;
    int sw_, dw_;
  };
  static constexpr bool kWritesDirectly = false;
  static void Spread(const std::uint8_t* grey, std::uint8_t* out, int dw) {
    for (int x = 0; x < dw; ++x) OneBitPixels::Write(out, x, grey + x);
  }
};

struct ByteRows {
  using Pixels = BytePixels;
  class Across {
   public:
    Across(const KernelAxis& axis, int sw, int) : axis_(axis), sw_(sw) {}
    size_t ScratchBytes() const { return 0; }
    void Run(const std::uint8_t* src, std::uint8_t*, std::uint8_t* out, const KernelRowKernels& kernels) const {
      if (axis_.singleTaps) {
        CopySingleTaps<1>(src, out, axis_, sw_);
        return;
      }
      kernels.horizontal1(src, out, axis_);
    }

   private:
    const KernelAxis& axis_;
    int sw_;
  };
  static constexpr bool kWritesDirectly = true;
  static void Spread(const std::uint8_t*, std::uint8_t*, int) {}
};

struct Pass {
  TIEBitmap& source;
  TIEBitmap& dest;
  TIEWorkBitmap& work;
  const KernelRowKernels& kernels;
  const TIEProgressEvent& progress;
  void* sender;
  double step;
};

template <class Rows>
void HorizontalPass(Pass& p, const KernelAxis& axis) {
  const int sw = p.source.Width(), sh = p.source.Height(), dw = p.dest.Width();
  RowAccessScope readOnly(p.source, ieRowRead);
  RowAccess source(p.source);
  const int threads = source.Shareable()
                          ? ThreadsForRows(sh, static_cast<long long>(axis.count) * axis.taps * Rows::Pixels::kChannels)
                          : 1;
  const typename Rows::Across across(axis, sw, dw);
  ProgressSequence sequence(p.progress, p.sender);
  RunRowBands(
      sh, threads,
      [&](int first, int end) {
        std::vector<std::uint8_t> scratch(across.ScratchBytes());
        for (int k = first; k < end; ++k) across.Run(source.Row(k), scratch.data(), p.work.Row(k), p.kernels);
      },
      [&](int finished) { sequence.ReportUpTo(finished, [&](int k) { return ProgressValue(k + 1, p.step); }); });
}

template <class Rows>
void VerticalPass(Pass& p, const KernelAxis& axis) {
  const int sh = p.source.Height(), dw = p.dest.Width(), dh = p.dest.Height();
  const int bytes = dw * Rows::Pixels::kChannels;
  RowAccessScope writeOnly(p.dest, ieRowWrite);
  RowAccess dest(p.dest);
  const int threads = dest.Shareable() ? ThreadsForRows(dh, static_cast<long long>(bytes) * axis.taps) : 1;
  ProgressSequence sequence(p.progress, p.sender);
  RunRowBands(
      dh, threads,
      [&](int first, int end) {
        std::vector<const std::uint8_t*> rows(static_cast<size_t>(axis.taps));
        std::vector<std::uint8_t> grey(Rows::kWritesDirectly ? 0 : static_cast<size_t>(dw));
        for (int y = first; y < end; ++y) {
          const size_t base = static_cast<size_t>(y) * static_cast<size_t>(axis.taps);
          const int taps = axis.length[static_cast<size_t>(y)];
          for (int t = 0; t < taps; ++t)
            rows[static_cast<size_t>(t)] = p.work.Row(axis.index[base + static_cast<size_t>(t)]);
          std::uint8_t* out = dest.Row(y);
          std::uint8_t* target = Rows::kWritesDirectly ? out : grey.data();
          if (taps == 1) {
            std::memcpy(target, rows[0], static_cast<size_t>(bytes));  // w x v / w is v
          } else {
            p.kernels.vertical(rows.data(), axis.weight.data() + base, taps, axis.weightTotal[static_cast<size_t>(y)],
                               axis.reciprocal[static_cast<size_t>(y)], target, bytes);
          }
          if (!Rows::kWritesDirectly) Rows::Spread(grey.data(), out, dw);
        }
      },
      [&](int finished) {
        // The plain loop reports after each destination column; these are the
        // same values, paced by the rows done.
        const int columns = static_cast<int>(static_cast<long long>(finished) * dw / dh);
        sequence.ReportUpTo(columns, [&](int x) { return ProgressValue(sh + x + 1, p.step); });
      });
  dest.Flush();
}

// Every destination row is one source row across (w x v / w is v): rows go
// straight from the source to the destination, without the intermediate
// image. The progress values are both passes', paced by the rows done.
template <class Rows>
void DirectPass(Pass& p, const KernelAxis& across, const KernelAxis& down) {
  const int sw = p.source.Width(), sh = p.source.Height(), dw = p.dest.Width(), dh = p.dest.Height();
  const size_t bytes = static_cast<size_t>(dw) * Rows::Pixels::kChannels;
  RowAccessScope readOnly(p.source, ieRowRead);
  RowAccessScope writeOnly(p.dest, ieRowWrite);
  RowAccess source(p.source), dest(p.dest);
  // Rows held in a temporary file are handed out one at a time, so a
  // repeated row is copied from the previous one only in memory.
  const bool shareable = source.Shareable() && dest.Shareable();
  const long long work = static_cast<long long>(across.count) * across.taps * Rows::Pixels::kChannels;
  const int threads = shareable ? ThreadsForRows(dh, work) : 1;
  const typename Rows::Across rows(across, sw, dw);
  const auto sourceRow = [&](int y) { return down.index[static_cast<size_t>(y) * static_cast<size_t>(down.taps)]; };
  ProgressSequence sequence(p.progress, p.sender);
  RunRowBands(
      dh, threads,
      [&](int first, int end) {
        std::vector<std::uint8_t> scratch(rows.ScratchBytes());
        for (int y = first; y < end; ++y) {
          std::uint8_t* out = dest.Row(y);
          // One thread works its one-row bands in order: the row above is done.
          const bool aboveDone = y > first || (threads == 1 && y > 0);
          if (shareable && aboveDone && sourceRow(y) == sourceRow(y - 1)) {
            std::memcpy(out, dest.Row(y - 1), bytes);
          } else {
            rows.Run(source.Row(sourceRow(y)), scratch.data(), out, p.kernels);
          }
        }
      },
      [&](int finished) {
        const int units = static_cast<int>(static_cast<long long>(finished) * (sh + dw) / dh);
        sequence.ReportUpTo(units, [&](int k) { return ProgressValue(k + 1, p.step); });
      });
  dest.Flush();
}

// Lists this long or shorter run both passes row by row with the
// intermediate rows held per thread; longer ones (strong shrinking) form
// the whole intermediate image first, so that no row is formed twice.
constexpr int kLongestFusedList = 64;
// Each band starts by forming the rows its first list shares with the band
// before: few, long bands keep that overlap small.
constexpr int kFusedBandsPerThread = 4;

// Both passes at once: each destination row forms the intermediate rows of
// its list that its thread does not hold yet, then combines them down. No
// intermediate image; the progress values are both passes', paced by the
// rows done.
template <class Rows>
void FusedPasses(Pass& p, const KernelAxis& across, const KernelAxis& down) {
  const int sw = p.source.Width(), sh = p.source.Height(), dw = p.dest.Width(), dh = p.dest.Height();
  const int bytes = dw * Rows::Pixels::kChannels;
  RowAccessScope readOnly(p.source, ieRowRead);
  RowAccessScope writeOnly(p.dest, ieRowWrite);
  RowAccess source(p.source), dest(p.dest);
  const long long acrossCost = static_cast<long long>(across.count) * across.taps * Rows::Pixels::kChannels;
  const long long rowCost = static_cast<long long>(bytes) * down.taps + acrossCost * (sh / dh + 1);
  const int threads = source.Shareable() && dest.Shareable() ? ThreadsForRows(dh, rowCost) : 1;
  const typename Rows::Across acrossRows(across, sw, dw);
  struct Scratch {
    IntermediateRows held;
    std::vector<std::uint8_t> across;
    std::vector<const std::uint8_t*> rows;
    std::vector<std::int16_t> weights;
    std::vector<std::uint8_t> grey;
  };
  PerThread<Scratch> scratch([&] {
    return std::make_unique<Scratch>(Scratch{IntermediateRows(down.longest + 1, static_cast<size_t>(bytes)),
                                             std::vector<std::uint8_t>(acrossRows.ScratchBytes()),
                                             {},
                                             {},
                                             std::vector<std::uint8_t>(Rows::kWritesDirectly ? 0 : size_t(dw))});
  });
  ProgressSequence sequence(p.progress, p.sender);
  RunRowBands(
      dh, threads,
      [&](int first, int end) {
        Scratch& s = scratch.Mine();
        const auto form = [&](int row, std::uint8_t* out) {
          acrossRows.Run(source.Row(row), s.across.data(), out, p.kernels);
        };
        for (int y = first; y < end; ++y) {
          const size_t base = static_cast<size_t>(y) * static_cast<size_t>(down.taps);
          // Rows of weight 0 (gaps of a run) add nothing: they are not formed.
          s.held.NextList();
          s.rows.clear();
          s.weights.clear();
          for (size_t t = base; t < base + static_cast<size_t>(down.length[static_cast<size_t>(y)]); ++t) {
            if (down.weight[t] == 0) continue;
            s.rows.push_back(s.held.Get(down.index[t], form));
            s.weights.push_back(down.weight[t]);
          }
          std::uint8_t* out = dest.Row(y);
          std::uint8_t* target = Rows::kWritesDirectly ? out : s.grey.data();
          if (s.rows.size() == 1) {
            std::memcpy(target, s.rows[0], static_cast<size_t>(bytes));  // w x v / w is v
          } else {
            p.kernels.vertical(s.rows.data(), s.weights.data(), static_cast<int>(s.rows.size()),
                               down.weightTotal[static_cast<size_t>(y)], down.reciprocal[static_cast<size_t>(y)],
                               target, bytes);
          }
          if (!Rows::kWritesDirectly) Rows::Spread(s.grey.data(), out, dw);
        }
      },
      [&](int finished) {
        const int units = static_cast<int>(static_cast<long long>(finished) * (sh + dw) / dh);
        sequence.ReportUpTo(units, [&](int k) { return ProgressValue(k + 1, p.step); });
      },
      kFusedBandsPerThread);
  dest.Flush();
}

template <class Rows>
void KernelResampleFast(TIEBitmap& source, TIEBitmap& dest, TResampleFilter filter, const TIEProgressEvent& progress,
                        void* sender) {
  const int sw = source.Width(), sh = source.Height();
  const int dw = dest.Width(), dh = dest.Height();
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
  if (sw == 1 && sh == 1) {
    FillWithOnlyPixel<typename Rows::Pixels>(source, dest);
    return;
  }
  const KernelFilter& kernel = KernelFilterFor(filter);
  const KernelAxis across = PrepareKernelAxis(BuildContributors(sw, dw, kernel), sw);
  const KernelAxis down = PrepareKernelAxis(BuildContributors(sh, dh, kernel), sh);
  TIEWorkBitmap work;
  Pass pass{source,
            dest,
            work,
            KernelRowsFor(ActiveSimdLevel()),
            progress,
            sender,
            ProgressStep(static_cast<long double>(sh) + dw)};
  if (down.singleTaps && Rows::kWritesDirectly) {
    DirectPass<Rows>(pass, across, down);
    return;
  }
  if (down.longest <= kLongestFusedList) {
    FusedPasses<Rows>(pass, across, down);
    return;
  }
  work.Resize(dw, sh, 8 * Rows::Pixels::kChannels);
  HorizontalPass<Rows>(pass, across);
  VerticalPass<Rows>(pass, down);
}

}  // namespace

void KernelResample24(TIEBitmap& source, TIEBitmap& dest, TResampleFilter filter, const TIEProgressEvent& progress,
                      void* sender) {
  KernelResampleFast<ColourRows>(source, dest, filter, progress, sender);
}

void KernelResampleBW1(TIEBitmap& source, TIEBitmap& dest, TResampleFilter filter) {
  KernelResampleFast<OneBitRows>(source, dest, filter, nullptr, nullptr);
}

void KernelResample8(TIEBitmap& source, TIEBitmap& dest, TResampleFilter filter) {
  KernelResampleFast<ByteRows>(source, dest, filter, nullptr, nullptr);
}

}  // namespace vorn
