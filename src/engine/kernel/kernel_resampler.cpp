// The kernel resampler as it runs: lists prepared once per axis. Where
// every destination row reads one source row, rows go straight across into
// the destination; where the vertical lists are short, both passes run row
// by row with the intermediate rows held per thread; otherwise the whole
// intermediate image is formed first and walked row by row. Vector loops
// chosen for the processor, rows split over the engine's threads, and the
// same bytes and progress values as the plain loops.
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "engine/bitmap/row_addresses.h"
#include "engine/bitmap/work_bitmap.h"
#include "engine/kernel/kernel_axes.h"
#include "engine/kernel/kernel_fused_passes.h"
#include "engine/kernel/kernel_pixel_formats.h"
#include "engine/resample_paths.h"
#include "engine/rows/kernel_colour_across.h"
#include "engine/rows/kernel_rows.h"
#include "engine/rows/row_copy.h"
#include "engine/threads/per_thread.h"
#include "engine/threads/progress_sequence.h"
#include "engine/threads/row_bands.h"

namespace vorn {
namespace {

// Per variant: how a source row becomes samples for the horizontal loop,
// and how a vertical result reaches the destination row. Each variant's
// Across is set up once per pass and shared by the threads; `scratch` is
// per thread, ScratchBytes() long and zero-filled.
struct ColourRows {
  using Pixels = ColourPixels;
  static constexpr int kChannels = Pixels::kChannels;
  class Across : public ColourAcross {
   public:
    Across(const KernelAxis& axis, int sw, int) : ColourAcross(axis, sw) {}
  };
  static constexpr bool kWritesDirectly = true;
  static void Spread(const std::uint8_t*, std::uint8_t*, int) {}
};

struct OneBitRows {
  using Pixels = OneBitPixels;
  static constexpr int kChannels = Pixels::kChannels;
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
  static constexpr int kChannels = Pixels::kChannels;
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
  RowAddresses source(p.source);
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
  RowAddresses dest(p.dest);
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
            CopyRow(target, rows[0], bytes, kTargetWrite<Rows>);  // w x v / w is v
          } else {
            p.kernels.vertical(rows.data(), axis.weight.data() + base, taps, axis.weightTotal[static_cast<size_t>(y)],
                               axis.reciprocal[static_cast<size_t>(y)], target, bytes, kTargetWrite<Rows>);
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
  RowAddresses source(p.source), dest(p.dest);
  const long long work = static_cast<long long>(across.count) * across.taps * Rows::Pixels::kChannels;
  const int threads = source.Shareable() && dest.Shareable() ? ThreadsForRows(dh, work) : 1;
  const typename Rows::Across rows(across, sw, dw);
  const auto sourceRow = [&](int y) { return down.index[static_cast<size_t>(y) * static_cast<size_t>(down.taps)]; };
  // Each row is formed in the cache, then streamed to the destination,
  // again for each destination row of the same source row.
  struct Scratch {
    std::vector<std::uint8_t> across, formed;
    int formedFrom = -1;
  };
  PerThread<Scratch> scratch([&] {
    return std::make_unique<Scratch>(
        Scratch{std::vector<std::uint8_t>(rows.ScratchBytes()), std::vector<std::uint8_t>(bytes)});
  });
  ProgressSequence sequence(p.progress, p.sender);
  RunRowBands(
      dh, threads,
      [&](int first, int end) {
        Scratch& s = scratch.Mine();
        for (int y = first; y < end; ++y) {
          if (sourceRow(y) != s.formedFrom) {
            s.formedFrom = sourceRow(y);
            rows.Run(source.Row(s.formedFrom), s.across.data(), s.formed.data(), p.kernels);
          }
          CopyRow(dest.Row(y), s.formed.data(), static_cast<int>(bytes), RowWrite::kStreamed);
        }
      },
      [&](int finished) {
        const int units = static_cast<int>(static_cast<long long>(finished) * (sh + dw) / dh);
        sequence.ReportUpTo(units, [&](int k) { return ProgressValue(k + 1, p.step); });
      });
  dest.Flush();
}

// Both passes at once where the vertical lists are short (see
// RunFusedPasses), with the kernel's progress values.
template <class Rows>
void FusedPasses(Pass& p, const KernelAxis& across, const KernelAxis& down) {
  const int sw = p.source.Width(), sh = p.source.Height(), dw = p.dest.Width();
  const typename Rows::Across acrossRows(across, sw, dw);
  const long long acrossCost = static_cast<long long>(across.count) * across.taps * Rows::kChannels;
  const FusedProgress progress{p.progress, p.sender, sh + dw, [&](int k) { return ProgressValue(k + 1, p.step); }};
  RunFusedPasses<Rows>(p.source, p.dest, acrossRows, acrossCost, KernelListsDown(down), p.kernels, progress);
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
  const auto [across, down] = PrepareKernelAxes(sw, sh, dw, dh, KernelFilterFor(filter));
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
