#include <cmath>

#include "operations/neighbourhood_filters.h"

namespace vorn {
namespace {

// Weights are in 16.16 fixed point: they sum to about 1 << 16.
constexpr double kWeightScale = 65536.0;

}  // namespace

GaussianKernel BuildGaussianKernel(double radius) {
  constexpr int kMax = GaussianKernel::kMaxHalfWidth;
  std::array<double, 2 * kMax + 1> g{};
  double sum = 0;
  for (int t = -kMax; t <= kMax; ++t) {
    const double q = t / radius;
    g[static_cast<size_t>(t + kMax)] = std::exp(-q * q / 2);
    sum += g[static_cast<size_t>(t + kMax)];
  }
  GaussianKernel kernel;
  // nearbyint rounds halves to even in the default rounding mode.
  for (size_t i = 0; i < g.size(); ++i) kernel.weights[i] = static_cast<int>(std::nearbyint(g[i] * kWeightScale / sum));
  while (kernel.halfWidth > 1 && kernel.Weight(kernel.halfWidth) == 0 && kernel.Weight(-kernel.halfWidth) == 0) {
    --kernel.halfWidth;
  }
  return kernel;
}

}  // namespace vorn
