/*
 * Computes unscaled convolution weights from a signed distance and selects the kernel function,
 * with its support, by filter value. KernelFilterFor checks the value through IsKernelFilter
 * before indexing the table, so an unsuitable filter throws instead of reading outside it. The
 * kernels keep no state and return zero outside their support.
 */
#include "engine/taps/kernel_filters.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace vorn {
namespace {

double Triangle(double x) {
  const double a = std::fabs(x);
  return a < 1.0 ? 1.0 - a : 0.0;
}

double Hermite(double x) {
  const double a = std::fabs(x);
  return a < 1.0 ? (2.0 * a - 3.0) * (a * a) + 1.0 : 0.0;
}

double Bell(double x) {
  const double a = std::fabs(x);
  if (a < 0.5) return 0.75 - a * a;
  // The pieces meet at a = 0.5, where both give 0.5, so the weight has no jump.
  if (a < 1.5) {
    const double t = a - 1.5;
    return 0.5 * (t * t);
  }
  return 0.0;
}

double BSpline(double x) {
  const double a = std::fabs(x);
  const double aa = a * a;
  if (a < 1.0) return 0.5 * aa * a - aa + 2.0 / 3.0;
  if (a < 2.0) {
    const double t = 2.0 - a;
    return t * t * t / 6.0;
  }
  return 0.0;
}

// sin(pi t) / (pi t), exactly 1 at 0.
double Sinc(double t) {
  // Without this exit the centre would be 0 / 0, a NaN; exact comparison suffices because other
  // tiny t divide normally.
  if (t == 0.0) return 1.0;
  const double pt = t * std::numbers::pi;
  return std::sin(pt) / pt;
}

double Lanczos3(double x) {
  const double a = std::fabs(x);
  return a < 3.0 ? Sinc(a) * Sinc(a / 3.0) : 0.0;
}

// Mitchell-Netravali with B = C = 1/3.
double Mitchell(double x) {
  const double a = std::fabs(x);
  const double aa = a * a;
  if (a < 1.0) return (7.0 * (a * aa) - 12.0 * aa + 16.0 / 3.0) / 6.0;
  // Negative between the joins: a = 1.5 gives about -0.035, so results can overshoot the source
  // range.
  if (a < 2.0) return (-(7.0 / 3.0) * (a * aa) + 12.0 * aa - 20.0 * a + 32.0 / 3.0) / 6.0;
  return 0.0;
}

// The box is asymmetric on purpose: a position exactly half-way between two
// source pixels belongs to the left one only.
double Box(double x) { return (x > -0.5 && x <= 0.5) ? 1.0 : 0.0; }

double Linear(double x) {
  if (x >= -1.0 && x < 0.0) return 1.0 + x;
  if (x >= 0.0 && x < 1.0) return 1.0 - x;
  return 0.0;
}

// Entries must follow the enum's order from rfTriangle to rfLinear, since the lookup subtracts
// rfTriangle to get the index.
constexpr KernelFilter kKernels[] = {
    {1.0, Triangle}, {1.0, Hermite},  {1.5, Bell}, {2.0, BSpline},
    {3.0, Lanczos3}, {2.0, Mitchell}, {1.0, Box},  {1.0, Linear},
};

}  // namespace

bool IsKernelFilter(TResampleFilter filter) { return filter >= rfTriangle && filter <= rfLinear; }

const KernelFilter& KernelFilterFor(TResampleFilter filter) {
  if (!IsKernelFilter(filter)) throw std::invalid_argument("filter has no convolution kernel");
  return kKernels[filter - rfTriangle];
}

}  // namespace vorn
