#include "operations/metadata/exif_orientation.h"

#include "operations/geometry_ops.h"

namespace vorn {
namespace {

// Counterclockwise angles as the rotation takes them; only whole quarter
// turns, which are exact.
constexpr double kQuarterClockwise = -90;
constexpr double kQuarterCounterclockwise = 90;
constexpr double kHalfTurn = 180;

void Turn(TIEBitmap& image, double angle) { Rotate(image, angle, RgbTriple{}, {}, nullptr); }

}  // namespace

bool OrientationSwapsSides(int orientation) { return orientation >= 5 && orientation <= 8; }

void ApplyExifOrientation(TIEBitmap& image, int orientation) {
  switch (orientation) {
    case 2: Flip(image, fdHorizontal); break;
    case 3: Turn(image, kHalfTurn); break;
    case 4: Flip(image, fdVertical); break;
    case 5:  // transpose: the main diagonal is the mirror
      Turn(image, kQuarterClockwise);
      Flip(image, fdHorizontal);
      break;
    case 6: Turn(image, kQuarterClockwise); break;
    case 7:  // transverse: the other diagonal is the mirror
      Turn(image, kQuarterClockwise);
      Flip(image, fdVertical);
      break;
    case 8: Turn(image, kQuarterCounterclockwise); break;
    default: break;
  }
}

}  // namespace vorn
