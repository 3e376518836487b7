/*
 * Computes the interpolation mode, overlap widths, cubic weights and final byte scaling of the
 * area path. The functions keep no state. Intermediate values are held in long double and rounded
 * to double at chosen points, so changing a type or a cast can change the bytes written.
 */
#include "engine/area/area_arithmetic.h"

#include <algorithm>
#include <cmath>

#include "engine/rows/vector_level.h"

namespace vorn {
namespace {

// NearWeight serves distances 0 to 1 and FarWeight 1 to 2. At t = 0 they give 1 for p1 and 0 for
// the other three, so a sample on a pixel returns that pixel.
long double NearWeight(long double a) { return a * a * a - 2 * a * a + 1; }
long double FarWeight(long double a) { return -a * a * a + 5 * a * a - 8 * a + 4; }

}  // namespace

AreaMode AreaModeFor(double sx, double sy) {
  if (sx < 1.0) return sy < 1.0 ? AreaMode::Both : AreaMode::Horizontal;
  return sy < 1.0 ? AreaMode::Vertical : AreaMode::AverageOnly;
}

std::vector<double> BuildSegmentTable(int sw, int dw, double sx) {
  std::vector<double> table(static_cast<size_t>(sw) + static_cast<size_t>(dw));
  double covered = 0.0;
  double destBoundary = sx;
  double sourceBoundary = 1.0;
  // Merges two rising series of boundaries. With sw = 3, dw = 2 and sx = 1.5 the widths are 1,
  // 0.5, 0.5, 1 and 0: on a shared boundary the destination closes first and the source follows
  // with no width.
  for (double& width : table) {
    double end;
    if (static_cast<long double>(sourceBoundary) + kBoundarySlack >= destBoundary) {
      end = destBoundary;
      destBoundary = static_cast<double>(static_cast<long double>(destBoundary) + sx);
    } else {
      end = sourceBoundary;
      sourceBoundary += 1.0;
    }
    width = static_cast<double>(static_cast<long double>(end) - covered);
    covered = end;
  }
  return table;
}

namespace {

// The x87 truncation of each product: with SSE3 or later it takes one
// instruction instead of a rounding-mode switch.
VORN_LOOP_BODY void ScaleToBytesLoop(const double* acc, std::size_t count, double factor, std::uint8_t* out) {
  const auto scale = static_cast<long double>(factor);
  // Going through long long keeps the low byte of a larger value; a direct cast to a byte would be
  // undefined out of range.
  for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<std::uint8_t>(static_cast<long long>(acc[i] * scale));
}

}  // namespace

VORN_LOOP_PER_LEVEL(ScaleToBytes, (const double* acc, std::size_t count, double factor, std::uint8_t* out),
                    (acc, count, factor, out), ScaleToBytesLoop)

CubicWeights CubicWeightsAt(double t) {
  const long double x = t;
  return {NearWeight(std::fabs(x)), NearWeight(std::fabs(x - 1)), FarWeight(std::fabs(x - 2)),
          FarWeight(std::fabs(x + 1))};
}

}  // namespace vorn
