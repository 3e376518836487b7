#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "operations/rotation_paths.h"
#include "operations/row_progress.h"

namespace vorn {
namespace {

// The source is framed by this many background pixels on every side, so the
// turned edges blend into the background, and the output loses as many
// again.
constexpr int kPad = 3;

// The padded source as one block, rows top-down, `channels` bytes a pixel.
struct PaddedSource {
  int width = 0;
  int height = 0;
  int channels = 0;
  std::vector<std::uint8_t> pixels;
  std::size_t Offset(int x, int y) const {
    return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) *
           static_cast<std::size_t>(channels);
  }
  const std::uint8_t* At(int x, int y) const { return &pixels[Offset(x, y)]; }
  bool Holds4x4At(int x, int y) const { return x >= 1 && y >= 1 && x + 2 < width && y + 2 < height; }
};

PaddedSource PadSource(TIEBitmap& source, int channels, const std::uint8_t* background) {
  PaddedSource padded{source.Width() + 2 * kPad, source.Height() + 2 * kPad, channels, {}};
  padded.pixels.resize(static_cast<std::size_t>(padded.width) * static_cast<std::size_t>(padded.height) *
                       static_cast<std::size_t>(channels));
  for (std::size_t p = 0; p < padded.pixels.size(); p += static_cast<std::size_t>(channels)) {
    std::memcpy(&padded.pixels[p], background, static_cast<std::size_t>(channels));
  }
  RowAccessScope readOnly(source, ieRowRead);
  const auto rowBytes = static_cast<std::size_t>(source.Width()) * static_cast<std::size_t>(channels);
  for (int y = 0; y < source.Height(); ++y) {
    std::memcpy(&padded.pixels[padded.Offset(kPad, y + kPad)], source.Row(y), rowBytes);
  }
  return padded;
}

// Output size and the two centres the rotation turns about.
struct RotationFrame {
  double cosT = 1;
  double sinT = 0;
  int width = 0;  // before the final crop
  int height = 0;
  double sourceCx = 0, sourceCy = 0, outputCx = 0, outputCy = 0;
};

RotationFrame MakeFrame(double angle, int paddedWidth, int paddedHeight) {
  RotationFrame f;
  const double t = angle * std::numbers::pi / 180;
  f.cosT = std::cos(t);
  f.sinT = std::sin(t);
  // nearbyint rounds halves to even in the default rounding mode.
  f.width =
      static_cast<int>(std::nearbyint(std::fabs(f.sinT) * (paddedHeight - 1) + std::fabs(f.cosT) * (paddedWidth - 1)));
  f.height =
      static_cast<int>(std::nearbyint(std::fabs(f.sinT) * (paddedWidth - 1) + std::fabs(f.cosT) * (paddedHeight - 1)));
  f.sourceCx = (paddedWidth - 1) / 2.0;
  f.sourceCy = (paddedHeight - 1) / 2.0;
  f.outputCx = (f.width - 1) / 2.0;
  f.outputCy = (f.height - 1) / 2.0;
  return f;
}

// Cubic convolution weights of the offsets -1, 0, 1, 2 for the fraction s.
void CubicWeights(double s, double w[4]) {
  w[0] = -s * ((1 - s) * (1 - s));
  w[1] = 1 - 2 * (s * s) + s * s * s;
  w[2] = s * (1 + s - s * s);
  w[3] = s * s * (s - 1);
}

// The weights sum to one only up to rounding, so a uniform area comes out a
// hair below its value (254.99999999999997 for white) and truncation would
// lose a level; sums this close below a whole number count as that number.
constexpr double kWholeNumberTolerance = 1e-9;

// Integer part of the sum, a negative one turned positive, at most 255.
std::uint8_t ToChannel(double sum) {
  const double snapped = sum + (sum < 0 ? -kWholeNumberTolerance : kWholeNumberTolerance);
  const int value = std::abs(static_cast<int>(snapped));
  return static_cast<std::uint8_t>(std::min(value, 255));
}

// Sum over the 4 x 4 block whose top-left pixel is `block`, rows `stride`
// bytes apart. The order of the products and sums is the same on every path.
template <int Channels>
void SumBlock(const std::uint8_t* block, std::size_t stride, const double cw[4], const double rw[4],
              double sum[Channels]) {
  for (int r = 0; r < 4; ++r, block += stride) {
    for (int c = 0; c < 4; ++c) {
      const double weight = cw[c] * rw[r];
      for (int ch = 0; ch < Channels; ++ch) sum[ch] += weight * block[c * Channels + ch];
    }
  }
}

// The block at the canvas edge: pixels outside read as the background.
template <int Channels>
void SumEdgeBlock(const PaddedSource& src, const std::uint8_t* background, int x0, int y0, const double cw[4],
                  const double rw[4], double sum[Channels]) {
  for (int r = 0; r < 4; ++r) {
    const int y = y0 - 1 + r;
    for (int c = 0; c < 4; ++c) {
      const int x = x0 - 1 + c;
      const bool covered = x >= 0 && y >= 0 && x < src.width && y < src.height;
      const std::uint8_t* p = covered ? src.At(x, y) : background;
      const double weight = cw[c] * rw[r];
      for (int ch = 0; ch < Channels; ++ch) sum[ch] += weight * p[ch];
    }
  }
}

bool BlockMissesCanvas(const PaddedSource& src, int x0, int y0) {
  return x0 + 2 < 0 || y0 + 2 < 0 || x0 - 1 >= src.width || y0 - 1 >= src.height;
}

template <int Channels>
void SampleBicubic(const PaddedSource& src, const std::uint8_t* background, double sx, double sy, std::uint8_t* out) {
  const int x0 = static_cast<int>(sx), y0 = static_cast<int>(sy);
  if (BlockMissesCanvas(src, x0, y0)) {
    // Sixteen background pixels: the weights sum to one within far less than
    // the whole-number tolerance, so the full sum would give the background.
    std::memcpy(out, background, Channels);
    return;
  }
  double cw[4], rw[4];
  CubicWeights(sx - x0, cw);
  CubicWeights(sy - y0, rw);
  double sum[Channels] = {};
  if (src.Holds4x4At(x0, y0)) {
    const auto stride = static_cast<std::size_t>(src.width) * Channels;
    SumBlock<Channels>(src.At(x0 - 1, y0 - 1), stride, cw, rw, sum);
  } else {
    SumEdgeBlock<Channels>(src, background, x0, y0, cw, rw, sum);
  }
  for (int ch = 0; ch < Channels; ++ch) out[ch] = ToChannel(sum[ch]);
}

// The part of the turned canvas that survives the crop.
struct CropWindow {
  int left = kPad;
  int top = kPad;
  int width = 0;
  int height = 0;
};

// A canvas too small to lose the padding (a one-pixel-wide image turned a
// little) keeps one pixel rather than vanishing.
CropWindow CropOf(const RotationFrame& f) {
  return CropWindow{kPad, kPad, std::max(1, f.width - 2 * kPad), std::max(1, f.height - 2 * kPad)};
}

template <int Channels>
void RenderRotation(const PaddedSource& src, const std::uint8_t* background, const RotationFrame& f, TIEBitmap& result,
                    const TIEProgressEvent& progress, void* sender) {
  const CropWindow crop = CropOf(f);
  // Column terms are the same for every row: (i - cxN) * cos and * sin.
  std::vector<double> columnCos(static_cast<std::size_t>(crop.width)), columnSin(columnCos.size());
  for (int k = 0; k < crop.width; ++k) {
    columnCos[static_cast<std::size_t>(k)] = (crop.left + k - f.outputCx) * f.cosT;
    columnSin[static_cast<std::size_t>(k)] = (crop.left + k - f.outputCx) * f.sinT;
  }
  RowAccessScope writeOnly(result, ieRowWrite);
  for (int j = 0; j < f.height; ++j) {
    if (j >= crop.top && j < crop.top + crop.height) {
      const double rowSin = (j - f.outputCy) * f.sinT, rowCos = (j - f.outputCy) * f.cosT;
      std::uint8_t* out = result.Row(j - crop.top);
      for (std::size_t k = 0; k < columnCos.size(); ++k) {
        const double sx = columnCos[k] - rowSin + f.sourceCx, sy = columnSin[k] + rowCos + f.sourceCy;
        SampleBicubic<Channels>(src, background, sx, sy, out + k * Channels);
      }
    }
    ReportProgress(progress, sender, PercentOf(j, f.height));
  }
  result.FlushRows();
}

}  // namespace

void RotateBicubic(TIEBitmap& source, TIEBitmap& result, double angle, const std::uint8_t* background,
                   const TIEProgressEvent& progress, void* sender) {
  const int channels = source.Kind() == ieRGB24 ? 3 : 1;
  const PaddedSource padded = PadSource(source, channels, background);
  const RotationFrame frame = MakeFrame(angle, padded.width, padded.height);
  const CropWindow crop = CropOf(frame);
  result.Allocate(crop.width, crop.height, source.Kind());
  if (channels == 3) {
    RenderRotation<3>(padded, background, frame, result, progress, sender);
  } else {
    RenderRotation<1>(padded, background, frame, result, progress, sender);
  }
}

}  // namespace vorn
