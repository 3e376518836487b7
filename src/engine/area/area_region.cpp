#include "engine/area/area_region.h"

#include <algorithm>

namespace vorn {

AreaPlan CropAreaPlan(const AreaPlan& full, const PixelRegion& region) {
  AreaPlan plan;
  plan.sw = full.sw, plan.sh = full.sh;
  plan.dw = region.Width(), plan.dh = region.Height();
  plan.sx = full.sx, plan.sy = full.sy;
  plan.mode = full.mode;
  plan.bicubic = full.bicubic;

  const int firstStep = full.firstStep[static_cast<size_t>(region.top)];
  const int endStep = full.firstStep[static_cast<size_t>(region.bottom)];
  plan.steps.assign(full.steps.begin() + firstStep, full.steps.begin() + endStep);
  plan.firstStep.reserve(static_cast<size_t>(plan.dh) + 1);
  for (int y = region.top; y <= region.bottom; ++y) plan.firstStep.push_back(full.firstStep[size_t(y)] - firstStep);

  // Segments come in column order: the window's are one run of them.
  const auto byColumn = [](const HorizontalSegment& segment, int column) { return segment.column < column; };
  const auto first = std::lower_bound(full.segments.begin(), full.segments.end(), region.left, byColumn);
  const auto end = std::lower_bound(first, full.segments.end(), region.right, byColumn);
  plan.segments.assign(first, end);
  for (HorizontalSegment& segment : plan.segments) segment.column -= region.left;
  return plan;
}

}  // namespace vorn
