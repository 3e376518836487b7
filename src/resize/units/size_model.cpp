/*
 * Converts between the whole-pixel target size and the numbers in the two size boxes.
 * BoxValuesForTarget goes from pixels to the shown unit; CommitSizeBoxes and CommitHeightBox go
 * back, both through BoxValueToPixels. A locked height takes a different path, scaling the
 * picture's height by LockRatio. Nothing is stored between calls, so the picture passed in must be
 * the current one.
 */
#include "resize/units/size_model.h"

#include "resize/units/unit_conversions.h"

namespace vorn {
namespace {

bool IsEmpty(const PictureGeometry& picture) { return picture.width == 0 || picture.height == 0; }

// Returns 0 for a zero current size instead of dividing by it; 333 of 1000 gives 33.3.
double Percent(std::int32_t target, std::int32_t current) {
  if (current == 0) return 0;
  return static_cast<double>(static_cast<long double>(target) / current * 100);
}

double PhysicalSize(MeasureUnit unit, std::int32_t pixels, std::uint16_t resolution) {
  return unit == MeasureUnit::Cm ? PixelsToCm(pixels, resolution) : PixelsToInches(pixels, resolution);
}

// The lock's ratio of the new width to the picture's, held in single
// precision: 640 of 1000 is just below 0.64, so 750 high gives 479.
float LockRatio(MeasureUnit unit, double widthValue, const PictureGeometry& picture) {
  // Callers must rule out a zero width first, because three of the four units divide by it.
  const long double width = picture.width;
  switch (unit) {
    case MeasureUnit::Pixels: return static_cast<float>(widthValue / width);
    case MeasureUnit::Percent: return static_cast<float>(static_cast<long double>(widthValue) / 100);
    case MeasureUnit::Cm:
      // The width is truncated to whole pixels before the division, so the height follows the
      // pixel width really committed, and only the horizontal resolution counts.
      return static_cast<float>(CmToPixels(picture.xResolution, static_cast<float>(widthValue)) / width);
    case MeasureUnit::Inches:
      return static_cast<float>(InchesToPixels(picture.xResolution, static_cast<float>(widthValue)) / width);
  }
  return 0;
}

}  // namespace

BoxValues BoxValuesForTarget(MeasureUnit unit, PixelSize target, const PictureGeometry& picture) {
  switch (unit) {
    case MeasureUnit::Pixels: return {static_cast<double>(target.width), static_cast<double>(target.height)};
    case MeasureUnit::Percent: return {Percent(target.width, picture.width), Percent(target.height, picture.height)};
    case MeasureUnit::Cm:
    case MeasureUnit::Inches:
      return {PhysicalSize(unit, target.width, picture.xResolution),
              PhysicalSize(unit, target.height, picture.yResolution)};
  }
  return {};
}

std::int32_t BoxValueToPixels(MeasureUnit unit, double value, std::int32_t currentPixels, std::uint16_t resolution) {
  switch (unit) {
    case MeasureUnit::Pixels: return TruncateToPixels(value);
    // Multiplies before dividing, in extended precision: 12.5 percent of 333 is 41.625, which
    // gives 41.
    case MeasureUnit::Percent: return TruncateToPixels(static_cast<long double>(currentPixels) * value / 100);
    case MeasureUnit::Cm: return CmToPixels(resolution, static_cast<float>(value));
    case MeasureUnit::Inches: return InchesToPixels(resolution, static_cast<float>(value));
  }
  return 0;
}

CommitResult CommitSizeBoxes(MeasureUnit unit, bool locked, double widthValue, double heightValue,
                             const PictureGeometry& picture) {
  // Tested before the empty picture, so a locked zero width clears the height even when no picture
  // is there.
  if (locked && widthValue == 0) return {CommitOutcome::HeightCleared, {}};
  if (IsEmpty(picture)) return {CommitOutcome::Unchanged, {}};
  const std::int32_t height =
      locked ? TruncateToPixels(static_cast<long double>(picture.height) * LockRatio(unit, widthValue, picture))
             : BoxValueToPixels(unit, heightValue, picture.height, picture.yResolution);
  // The width skips the single-precision ratio, so 64 percent of 1000 stays 640.
  const std::int32_t width = BoxValueToPixels(unit, widthValue, picture.width, picture.xResolution);
  return {CommitOutcome::Committed, {width, height}};
}

// Ignores any lock, and leaves targetHeight untouched when it returns false.
bool CommitHeightBox(MeasureUnit unit, double heightValue, const PictureGeometry& picture, std::int32_t& targetHeight) {
  if (IsEmpty(picture)) return false;
  targetHeight = BoxValueToPixels(unit, heightValue, picture.height, picture.yResolution);
  return true;
}

}  // namespace vorn
