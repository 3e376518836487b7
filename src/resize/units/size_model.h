// The size model's arithmetic: what the two size boxes show for a target
// size, and which target size a commit of the boxes gives. Pure functions;
// the Resize page and the command-line tool both use them.
//
// The target is two whole pixel counts; the boxes only show it in a unit.
// With the lock on, the width drives and the height follows the current
// picture's ratio (never the previous target's). Percent and physical units
// truncate; a box value is what the box shows, so 333 px shown as "33" %
// commits as 330.
#pragma once

#include <cstdint>

#include "resize/units/resize_methods.h"

namespace vorn {

struct PixelSize {
  std::int32_t width = 0;
  std::int32_t height = 0;
  friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

// The open picture as the size model sees it.
struct PictureGeometry {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint16_t xResolution = 0;
  std::uint16_t yResolution = 0;
};

struct BoxValues {
  double width = 0;
  double height = 0;
};

// The boxes' values for `target` (before rounding to the shown decimals).
// Percent of an empty picture shows 0.
BoxValues BoxValuesForTarget(MeasureUnit unit, PixelSize target, const PictureGeometry& picture);

// One side's box value in pixels: `pixels` of `currentPixels`, at
// `resolution`, without a lock. Used for the width and for an unlocked or
// lone height.
std::int32_t BoxValueToPixels(MeasureUnit unit, double value, std::int32_t currentPixels, std::uint16_t resolution);

enum class CommitOutcome {
  Committed,      // the target is the result's size
  HeightCleared,  // lock on and width 0: only the height box is set to 0
  Unchanged,      // the picture is empty: nothing to scale against
};

struct CommitResult {
  CommitOutcome outcome = CommitOutcome::Unchanged;
  PixelSize target;
};

// The commit of both boxes (width drives; the height follows the picture's
// ratio when locked). `widthValue` and `heightValue` are the boxes' values.
CommitResult CommitSizeBoxes(MeasureUnit unit, bool locked, double widthValue, double heightValue,
                             const PictureGeometry& picture);

// The commit of the height box alone; empty when the picture is empty.
bool CommitHeightBox(MeasureUnit unit, double heightValue, const PictureGeometry& picture, std::int32_t& targetHeight);

}  // namespace vorn
