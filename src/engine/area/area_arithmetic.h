// Arithmetic of the area bilinear and bicubic path shared by its plain and
// fast forms: the horizontal segment table, the boundary tolerance and the
// clamped cubic. Pure functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorn {

// A boundary closer than this to the next one is taken as reached, so a
// destination edge that lies a rounding error past a source edge does not
// open a segment of its own.
constexpr long double kBoundarySlack = 0.0001L;

// How the area path interpolates inside a source pixel, from the ratios of
// source to destination pixels (sx, sy).
enum class AreaMode { Both = 0, Horizontal = 1, Vertical = 2, AverageOnly = 3 };
AreaMode AreaModeFor(double sx, double sy);

// The widths of the sw + dw overlaps of source and destination columns, in
// walking order.
std::vector<double> BuildSegmentTable(int sw, int dw, double sx);

// Does the step starting in source pixel `t` end at the destination
// boundary that follows `lastBoundary`?
inline bool EndsAtDestination(int t, double lastBoundary, double ratio) {
  return static_cast<long double>(t) + 1 + kBoundarySlack >= static_cast<long double>(lastBoundary) + ratio;
}

// The four weights of cubic convolution (a = -1) at t, in the order the
// partial sums use them: p1, p2, p3, p0. Worked out once per position when
// many samples share it.
struct CubicWeights {
  long double near0, near1, far2, far0;
};
CubicWeights CubicWeightsAt(double t);

// Cubic convolution through p0..p3 at positions -1..2, each partial sum
// rounded to a double, clamped to 0..255.
inline double CubicWith(const CubicWeights& w, double p0, double p1, double p2, double p3) {
  auto v = static_cast<double>(p1 * w.near0);
  v = static_cast<double>(v + p2 * w.near1);
  v = static_cast<double>(v + p3 * w.far2);
  v = static_cast<double>(v + p0 * w.far0);
  return v < 0.0 ? 0.0 : (v > 255.0 ? 255.0 : v);
}

inline double Cubic(double p0, double p1, double p2, double p3, double t) {
  return CubicWith(CubicWeightsAt(t), p0, p1, p2, p3);
}

// out[i] = the low byte of trunc(acc[i] x factor), the product in extended
// precision. (Processors with SSE3 truncate it without switching the
// rounding mode per value, which otherwise costs more than the sums.)
void ScaleToBytes(const double* acc, std::size_t count, double factor, std::uint8_t* out);

// Neighbour indices with the edge rules of the area path.
inline int PreviousIndex(int t) { return t == 0 ? t : t - 1; }
inline int NextIndex(int t, int length) { return t == length - 1 ? t : t + 1; }
inline int AfterNextIndex(int t, int length) { return t + 1 >= length - 1 ? NextIndex(t, length) : t + 2; }

}  // namespace vorn
