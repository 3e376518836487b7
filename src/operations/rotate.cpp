/*
 * Chooses a rotation method by pixel kind and angle, and puts the result in place of the image.
 * 24-bit images take quarter turns at whole multiples of 90 and bicubic sampling otherwise; 1-bit
 * images take quarter or half turns at a few exact angles and nearest-neighbour sampling
 * otherwise. Other kinds stay unchanged. Except for the half turn, which is two flips, the work
 * runs through ReplaceByGeometry, so the alpha channel gets the same step as the pixels.
 */
#include <cmath>
#include <stdexcept>

#include "operations/geometry_ops.h"
#include "operations/rotation_paths.h"

namespace vorn {
namespace {

bool IsWholeMultipleOf90(double angle) { return angle == std::trunc(angle) && std::fmod(angle, 90.0) == 0; }

// The angle in whole thousandths of a degree, reduced modulo a full turn
// (keeping its sign), back in degrees.
double ReducedAngle(double angle) { return std::fmod(std::trunc(angle * 1000), 360000.0) / 1000; }

void Turn(TIEBitmap& image, bool clockwise) {
  ReplaceByGeometry(
      image, [clockwise](TIEBitmap& source, TIEBitmap& result, bool) { QuarterTurn(source, result, clockwise); });
}

void HalfTurn(TIEBitmap& image) {
  Flip(image, fdHorizontal);
  Flip(image, fdVertical);
}

// Counts the quarter turns (counterclockwise positive) and makes them in one
// step; a half turn, in place, moves every pixel exactly as two quarter
// turns would.
void RotateByQuarterTurns(TIEBitmap& image, double angle) {
  int counterclockwise = 0;
  double remaining = ReducedAngle(angle);
  // 450 was reduced to 90 and counts 1; 270 takes three steps down to 0 and counts 3.
  for (; remaining > 45; remaining -= 90) ++counterclockwise;
  for (; remaining < -45; remaining += 90) --counterclockwise;
  // The remainder of a negative count is negative in C++, hence the added 4: -90 counts -1, which
  // becomes 3, a single clockwise turn.
  switch ((counterclockwise % 4 + 4) % 4) {
    case 1: Turn(image, false); break;
    case 2: HalfTurn(image); break;
    case 3: Turn(image, true); break;
    default: break;
  }
}

void RotateRGB24(TIEBitmap& image, double angle, RgbTriple background, const TIEProgressEvent& progress, void* sender) {
  if (IsWholeMultipleOf90(angle)) {
    RotateByQuarterTurns(image, angle);
    return;
  }
  const std::uint8_t colour[3] = {background.b, background.g, background.r};
  const std::uint8_t transparent[1] = {0};
  ReplaceByGeometry(image, [&](TIEBitmap& source, TIEBitmap& result, bool isAlpha) {
    if (isAlpha) {
      RotateBicubic(source, result, angle, transparent, nullptr, nullptr);  // one progress run per call
    } else {
      RotateBicubic(source, result, angle, colour, progress, sender);
    }
  });
}

void RotateBW1(TIEBitmap& image, double angle, RgbTriple background) {
  if (angle == 90 || angle == -90 || angle == 270) {
    Turn(image, angle != 90);
  } else if (angle == 180 || angle == -180) {
    HalfTurn(image);
  } else {
    // White only when all three channels are nonzero: (1, 1, 1) gives 1, (255, 255, 0) gives 0.
    const int outsideBit = background.r != 0 && background.g != 0 && background.b != 0 ? 1 : 0;
    ReplaceByGeometry(image, [&](TIEBitmap& source, TIEBitmap& result, bool isAlpha) {
      RotateNearest(source, result, angle, isAlpha ? 0 : outsideBit);
    });
  }
}

}  // namespace

void ReplaceByGeometry(TIEBitmap& image, const GeometryStep& step) {
  TIEBitmap result;
  result.SetFileThreshold(image.FileThreshold());
  step(image, result, false);
  if (image.HasAlpha()) step(image.Alpha(), result.Alpha(), true);
  // The image is replaced last because both steps read from it; if one throws, its pixels are
  // still the old ones.
  image.Assign(result);
}

void Rotate(TIEBitmap& image, double angle, RgbTriple background, const TIEProgressEvent& progress, void* sender) {
  // NaN or infinity would otherwise reach the conversions from double to int in the sampling
  // steps, which are undefined for such values.
  if (!std::isfinite(angle)) throw std::invalid_argument("The rotation angle must be a finite number");
  if (angle == 0 || image.Width() <= 0 || image.Height() <= 0) return;
  if (image.Kind() == ieRGB24) {
    RotateRGB24(image, angle, background, progress, sender);
  } else if (image.Kind() == ieBW1) {
    RotateBW1(image, angle, background);
  }
}

}  // namespace vorn
