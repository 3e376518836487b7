#include "engine/linear/linear_tables.h"

#include <algorithm>

namespace vorn {
namespace {

// Lifts a quotient that is a hair below an integer (because the ratio is a
// rounded double) over it when the average ranges are formed.
constexpr long double kRangeNudge = 1e-10L;

int Last(int length) { return length - 1; }

}  // namespace

double LinearRatio(int sourceLength, int destLength) {
  return static_cast<double>(static_cast<long double>(destLength) / sourceLength);
}

// The clamps only matter for lengths in the millions, where a rounded
// position could otherwise step one pixel past the edge.
LinearColumns BuildLinearColumns(int sourceLength, int destLength, double ratio) {
  LinearColumns t;
  t.q.resize(static_cast<size_t>(destLength));
  t.p.resize(static_cast<size_t>(destLength));
  t.r.resize(static_cast<size_t>(destLength));
  for (int i = 0; i < destLength; ++i) {
    const auto f = static_cast<double>(static_cast<long double>(i) / ratio);
    const int q = std::min(static_cast<int>(f), Last(sourceLength));
    const auto p = static_cast<int>((static_cast<long double>(f) - q) * kFractionOne);
    const int end = std::min(i + 1, Last(destLength));
    const auto r = static_cast<int>(static_cast<long double>(end) / ratio + kRangeNudge);
    t.q[static_cast<size_t>(i)] = q;
    t.p[static_cast<size_t>(i)] = std::clamp(p, 0, kFractionOne - 1);
    t.r[static_cast<size_t>(i)] = std::clamp(r, q, Last(sourceLength));
  }
  return t;
}

InterpolatedRow InterpolatedRowFor(int j, double ratio, int sourceLength) {
  const auto y = static_cast<double>(static_cast<long double>(j) / ratio);
  const int h = std::min(static_cast<int>(y), Last(sourceLength));
  const auto fraction = static_cast<int>((static_cast<long double>(y) - h) * kFractionOne);
  return {h, std::min(h + 1, Last(sourceLength)), std::clamp(fraction, 0, kFractionOne - 1)};
}

AveragedRows AveragedRowsFor(int j, double ratio, int sourceLength, int destLength) {
  const auto first = static_cast<int>(static_cast<long double>(j) / ratio);
  const auto last = static_cast<int>(static_cast<long double>(std::min(j + 1, Last(destLength))) / ratio);
  const int clampedFirst = std::min(first, Last(sourceLength));
  return {clampedFirst, std::clamp(last, clampedFirst, Last(sourceLength))};
}

}  // namespace vorn
