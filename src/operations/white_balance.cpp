#include <algorithm>
#include <array>

#include "operations/colour_ops.h"
#include "operations/row_edit.h"
#include "operations/row_progress.h"

namespace vorn {
namespace {

struct Hsl {
  double h = 0;
  double s = 0;
  double l = 0;
};

// The usual HSL rule on values 0..1; when channels share the maximum, red
// wins over green and green over blue.
Hsl ToHsl(double r, double g, double b) {
  const double maxV = std::max({r, g, b}), minV = std::min({r, g, b});
  Hsl hsl;
  hsl.l = (maxV + minV) / 2;
  if (maxV == minV) return hsl;
  const double d = maxV - minV;
  hsl.s = hsl.l < 0.5 ? d / (maxV + minV) : d / (2 - maxV - minV);
  if (r == maxV) {
    hsl.h = (g - b) / d;
  } else if (g == maxV) {
    hsl.h = (b - r) / d + 2;
  } else {
    hsl.h = (r - g) / d + 4;
  }
  hsl.h /= 6;
  if (hsl.h < 0) hsl.h += 1;
  return hsl;
}

bool InBand(double hue, double from, double to) { return hue >= from && hue <= to; }

// Hues of skin, foliage and sky are never taken for a white surface.
bool IsNearWhite(const std::uint8_t* bgr) {
  const Hsl hsl = ToHsl(bgr[2] / 255.0, bgr[1] / 255.0, bgr[0] / 255.0);
  if (InBand(hsl.h, 0.01, 0.04) || InBand(hsl.h, 0.35, 0.5) || InBand(hsl.h, 0.57, 0.59)) return false;
  return hsl.s < 0.3 && hsl.l > 0.7;
}

// Mean of each channel (b, g, r) over the near-white pixels; 255 when there
// are none.
std::array<double, 3> NearWhiteMeans(TIEBitmap& image) {
  std::array<std::int64_t, 3> sums{};
  std::int64_t count = 0;
  const int width = image.Width();
  MeasureRows(image, [&](const std::uint8_t* row) {
    for (int x = 0; x < width; ++x, row += 3) {
      if (!IsNearWhite(row)) continue;
      for (size_t c = 0; c < 3; ++c) sums[c] += row[c];
      ++count;
    }
  });
  std::array<double, 3> means{255, 255, 255};
  if (count == 0) return means;
  for (size_t c = 0; c < 3; ++c) means[c] = static_cast<double>(sums[c]) / static_cast<double>(count);
  return means;
}

// Integer part of v * 255 / mean, clamped. Scaling before dividing keeps a
// value equal to a whole-number mean at exactly 255, which multiplying by
// a rounded gain 255 / mean does not always do (200 * (255 / 200.0) is just
// below 255).
std::uint8_t ApplyGain(int v, double mean) {
  return static_cast<std::uint8_t>(std::clamp(static_cast<int>(v * 255.0 / mean), 0, 255));
}

}  // namespace

void WhiteBalance_AutoWhite(TIEBitmap& image, const TIEProgressEvent& progress, void* sender) {
  if (image.Kind() != ieRGB24) return;
  const std::array<double, 3> means = NearWhiteMeans(image);
  const int width = image.Width();
  auto balance = [&](std::uint8_t* row) {
    for (int x = 0; x < width; ++x, row += 3) {
      for (size_t c = 0; c < 3; ++c) row[c] = ApplyGain(row[c], means[c]);
    }
  };
  EditRows(image, balance, PercentOf, progress, sender);
}

}  // namespace vorn
