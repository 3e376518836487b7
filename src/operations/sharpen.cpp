#include <algorithm>
#include <vector>

#include "operations/neighbourhood_filters.h"
#include "operations/row_progress.h"
#include "operations/row_window.h"

namespace vorn {
namespace {

using RunningSums = std::vector<std::int64_t>;

void AddRow(RunningSums& sums, const std::uint8_t* row, int sign) {
  for (size_t i = 0; i < sums.size(); ++i) sums[i] += sign * row[i];
}

// Per-byte sums over the rows within `reach` of the current row, kept up to
// date as the row advances, so the cost does not grow with the reach.
class VerticalSums {
 public:
  VerticalSums(SourceRowWindow& window, int height, int reach, std::size_t rowBytes)
      : window_(window), height_(height), reach_(reach), sums_(rowBytes, 0) {}

  // Moves to row `y` (0, 1, 2, ...), loading it into the window.
  void Advance(int y) {
    const int leaving = y - reach_ - 1;
    if (leaving >= 0) AddRow(sums_, window_.Row(leaving), -1);  // before the window drops it
    window_.Advance(y);
    const int firstNew = y == 0 ? 0 : y + reach_;
    for (int r = firstNew; r <= std::min(y + reach_, height_ - 1); ++r) AddRow(sums_, window_.Row(r), 1);
  }
  const RunningSums& Sums() const { return sums_; }

 private:
  SourceRowWindow& window_;
  int height_;
  int reach_;
  RunningSums sums_;
};

struct SharpenRowSetup {
  int width = 0;
  int half = 0;  // half-size of the neighbourhood
  int rowsInRange = 0;
  double strength = 0;
};

std::uint8_t SharpenValue(int v, std::int64_t mean, double strength) {
  const double value = static_cast<double>(v - mean) * strength + v;
  return static_cast<std::uint8_t>(std::clamp(value, 0.0, 255.0));
}

// Sharpens one row. `columnSums` holds, per byte, the sum over the rows in
// range without the current row; its prefix sums give each neighbourhood in
// constant time.
void SharpenRow(const SharpenRowSetup& p, const std::uint8_t* in, const RunningSums& columnSums, RunningSums& prefix,
                std::uint8_t* out) {
  for (size_t i = 0; i < columnSums.size(); ++i) prefix[i + 3] = prefix[i] + columnSums[i];
  for (int x = 0; x < p.width; ++x) {
    const int c0 = std::max(0, x - p.half), c1 = std::min(p.width - 1, x + p.half);
    const std::int64_t n = std::int64_t(c1 - c0) * (p.rowsInRange - 1);
    for (int c = 0; c < 3; ++c) {
      const size_t i = 3 * static_cast<size_t>(x) + static_cast<size_t>(c);
      std::int64_t mean = 0;
      if (n > 0) {
        const std::int64_t sum = prefix[3 * static_cast<size_t>(c1 + 1) + static_cast<size_t>(c)] -
                                 prefix[3 * static_cast<size_t>(c0) + static_cast<size_t>(c)] - columnSums[i];
        mean = sum / n;
      }
      out[i] = SharpenValue(in[i], mean, p.strength);
    }
  }
}

}  // namespace

void Sharpen(TIEBitmap& image, int intensity, int neighbourhood, const TIEProgressEvent& progress, void* sender) {
  if (image.Kind() != ieRGB24 || image.Width() <= 0 || image.Height() <= 0) return;
  const int width = image.Width(), height = image.Height();
  // Beyond the image size a larger half-size reaches no further pixels.
  const int half = std::clamp(neighbourhood / 2, 0, std::max(width, height));
  const auto rowBytes = static_cast<std::size_t>(width) * 3;
  SourceRowWindow window(image, static_cast<int>(rowBytes), half);
  VerticalSums vertical(window, height, half, rowBytes);
  RunningSums columnSums(rowBytes), prefix(rowBytes + 3, 0);
  std::vector<std::uint8_t> out(rowBytes);
  SharpenRowSetup p{width, half, 0, intensity / 10.0};
  for (int y = 0; y < height; ++y) {
    vertical.Advance(y);
    const std::uint8_t* in = window.Row(y);
    for (size_t i = 0; i < rowBytes; ++i) columnSums[i] = vertical.Sums()[i] - in[i];
    p.rowsInRange = std::min(height - 1, y + half) - std::max(0, y - half) + 1;
    SharpenRow(p, in, columnSums, prefix, out.data());
    WriteImageRow(image, y, out.data(), rowBytes);
    ReportProgress(progress, sender, RowProgressBeforeEnd(y, height));
  }
  image.FlushRows();
}

}  // namespace vorn
