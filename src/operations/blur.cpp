#include <algorithm>
#include <cstring>
#include <vector>

#include "operations/neighbourhood_filters.h"
#include "operations/row_progress.h"
#include "operations/row_window.h"

namespace vorn {
namespace {

// 16.16 fixed point: accumulators start at one half and are shifted back by
// 16 bits. The rounded weights sum to at most 65536 + 201 / 2, so
// 255 * sum + 32768 stays below 256 << 16 and the result fits a byte.
constexpr std::uint32_t kRoundingHalf = 32768;
constexpr int kFixedShift = 16;

using Accumulators = std::vector<std::uint32_t>;

// acc[j] += weight * (a[j] + b[j]). The kernel is symmetric (g(t) and g(-t)
// are the same double), so each weight serves both offsets with the same
// integer result.
void AccumulatePair(Accumulators& acc, std::uint32_t weight, const std::uint8_t* a, const std::uint8_t* b) {
  const std::size_t n = acc.size();
  for (std::size_t j = 0; j < n; ++j) acc[j] += weight * (std::uint32_t(a[j]) + b[j]);
}

void StartAccumulators(Accumulators& acc, std::uint32_t centreWeight, const std::uint8_t* centre) {
  for (std::size_t j = 0; j < acc.size(); ++j) acc[j] = kRoundingHalf + centreWeight * centre[j];
}

void StoreAccumulators(const Accumulators& acc, std::uint8_t* out) {
  for (std::size_t j = 0; j < acc.size(); ++j) out[j] = static_cast<std::uint8_t>(acc[j] >> kFixedShift);
}

struct BlurGeometry {
  int width = 0;
  int height = 0;
  int bytesPerPixel = 0;
  std::size_t RowBytes() const { return static_cast<std::size_t>(width) * static_cast<std::size_t>(bytesPerPixel); }
  int ProgressTotal() const { return width + height; }
};

// The row with `pad` copies of its first pixel before it and of its last
// pixel after it, so that clamped reads need no test.
void ExtendRow(const std::uint8_t* row, const BlurGeometry& g, int pad, std::vector<std::uint8_t>& extended) {
  const auto bpp = static_cast<std::size_t>(g.bytesPerPixel), padBytes = static_cast<std::size_t>(pad) * bpp;
  std::memcpy(&extended[padBytes], row, g.RowBytes());
  for (std::size_t p = 0; p < padBytes; p += bpp) {
    std::memcpy(&extended[p], row, bpp);
    std::memcpy(&extended[padBytes + g.RowBytes() + p], row + g.RowBytes() - bpp, bpp);
  }
}

void HorizontalPass(TIEBitmap& image, const BlurGeometry& g, const GaussianKernel& kernel,
                    const TIEProgressEvent& progress, void* sender) {
  const int w = kernel.halfWidth;
  const auto bpp = static_cast<std::size_t>(g.bytesPerPixel);
  std::vector<std::uint8_t> extended(g.RowBytes() + 2 * static_cast<std::size_t>(w) * bpp);
  Accumulators acc(g.RowBytes());
  for (int y = 0; y < g.height; ++y) {
    std::uint8_t* row = image.Row(y);
    ExtendRow(row, g, w, extended);
    const std::uint8_t* centre = &extended[static_cast<std::size_t>(w) * bpp];
    StartAccumulators(acc, static_cast<std::uint32_t>(kernel.Weight(0)), centre);
    for (int t = 1; t <= w; ++t) {
      const std::size_t shift = static_cast<std::size_t>(t) * bpp;
      AccumulatePair(acc, static_cast<std::uint32_t>(kernel.Weight(t)), centre + shift, centre - shift);
    }
    StoreAccumulators(acc, row);
    ReportProgress(progress, sender, PercentOf(y, g.ProgressTotal()));
  }
  image.FlushRows();
}

// Runs row by row over a window of source rows rather than column by
// column: the same sums, read in memory order, and sequential row access for
// temporary-file images. The per-column progress values are spread over the
// rows in the order a column-by-column pass would report them.
void VerticalPass(TIEBitmap& image, const BlurGeometry& g, const GaussianKernel& kernel,
                  const TIEProgressEvent& progress, void* sender) {
  const int w = kernel.halfWidth;
  SourceRowWindow source(image, static_cast<int>(g.RowBytes()), w);
  Accumulators acc(g.RowBytes());
  std::vector<std::uint8_t> out(g.RowBytes());
  std::int64_t columnsReported = 0;
  for (int y = 0; y < g.height; ++y) {
    source.Advance(y);
    StartAccumulators(acc, static_cast<std::uint32_t>(kernel.Weight(0)), source.Row(y));
    for (int t = 1; t <= w; ++t) {
      AccumulatePair(acc, static_cast<std::uint32_t>(kernel.Weight(t)), source.ClampedRow(y + t),
                     source.ClampedRow(y - t));
    }
    StoreAccumulators(acc, out.data());
    WriteImageRow(image, y, out.data(), g.RowBytes());
    for (const std::int64_t done = std::int64_t(y + 1) * g.width / g.height; columnsReported < done;
         ++columnsReported) {
      ReportProgress(progress, sender, PercentOf(g.height + columnsReported, g.ProgressTotal()));
    }
  }
  image.FlushRows();
}

}  // namespace

void Blur(TIEBitmap& image, double radius, const TIEProgressEvent& progress, void* sender) {
  if (!(radius > 0) || image.Width() <= 0 || image.Height() <= 0) return;
  int bytesPerPixel = 0;
  if (image.Kind() == ieRGB24) bytesPerPixel = 3;
  if (image.Kind() == ieGray8) bytesPerPixel = 1;
  if (bytesPerPixel == 0) return;
  const GaussianKernel kernel = BuildGaussianKernel(radius);
  const BlurGeometry geometry{image.Width(), image.Height(), bytesPerPixel};
  HorizontalPass(image, geometry, kernel, progress, sender);
  VerticalPass(image, geometry, kernel, progress, sender);
}

}  // namespace vorn
