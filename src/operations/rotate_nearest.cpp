#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "operations/pixel_access.h"
#include "operations/rotation_paths.h"
#include "operations/row_window.h"

namespace vorn {
namespace {

constexpr double kDegreesPerRadian = 57.295779513082320877;

// Sine and cosine cut to four decimals keep the mapping stable for angles
// that differ only in the last digits.
double CutToFourDecimals(double value) { return std::trunc(value * 10000) / 10000; }

struct NearestFrame {
  double cosT = 1;
  double sinT = 0;
  int width = 0;
  int height = 0;
};

// A turned image that would round down to nothing keeps one pixel.
NearestFrame MakeFrame(double angle, int width, int height) {
  const double t = -(angle / kDegreesPerRadian);
  NearestFrame f;
  f.cosT = CutToFourDecimals(std::cos(t));
  f.sinT = CutToFourDecimals(std::sin(t));
  f.width = std::max(1, static_cast<int>(std::fabs(width * f.cosT) + std::fabs(height * f.sinT)));
  f.height = std::max(1, static_cast<int>(std::fabs(width * f.sinT) + std::fabs(height * f.cosT)));
  return f;
}

// Each output pixel reads the source at (row term x + column term x, row
// term y + column term y); the column terms are computed once.
template <typename Pixels>
void MapRows(const AllRows& in, int width, int height, const NearestFrame& f, int outsideValue, TIEBitmap& result) {
  std::vector<int> columnX(static_cast<std::size_t>(f.width)), columnY(columnX.size());
  for (int k = 0; k < f.width; ++k) {
    const double o = k - (f.width / 2.0 - 0.5);
    columnX[static_cast<std::size_t>(k)] = static_cast<int>(f.cosT * o);
    columnY[static_cast<std::size_t>(k)] = static_cast<int>(-f.sinT * o);
  }
  for (int r = 0; r < f.height; ++r) {
    const double q = r - (f.height / 2.0 - 0.5);
    const int rowX = static_cast<int>((width / 2.0 - 0.5) + f.sinT * q);
    const int rowY = static_cast<int>((height / 2.0 - 0.5) + f.cosT * q);
    std::uint8_t* out = result.Row(r);
    std::memset(out, 0, static_cast<std::size_t>(result.RowLen()));
    for (int k = 0; k < f.width; ++k) {
      const int sx = rowX + columnX[static_cast<std::size_t>(k)], sy = rowY + columnY[static_cast<std::size_t>(k)];
      const bool inside = sx >= 0 && sy >= 0 && sx < width && sy < height;
      Pixels::Put(out, k, inside ? Pixels::Get(in.Row(sy), sx) : outsideValue);
    }
  }
  result.FlushRows();
}

}  // namespace

void RotateNearest(TIEBitmap& source, TIEBitmap& result, double angle, int outsideValue) {
  const NearestFrame frame = MakeFrame(angle, source.Width(), source.Height());
  result.Allocate(frame.width, frame.height, source.Kind());
  const AllRows in(source);
  RowAccessScope writeOnly(result, ieRowWrite);
  if (source.Kind() == ieBW1) {
    MapRows<BitSamples>(in, source.Width(), source.Height(), frame, outsideValue, result);
  } else {
    MapRows<ByteSamples<1>>(in, source.Width(), source.Height(), frame, outsideValue, result);
  }
}

}  // namespace vorn
