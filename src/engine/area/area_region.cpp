/*
 * Cuts a finished plan down to a window of destination pixels and works out which source rectangle
 * that window reads. The steps and segments are first copied and numbered from the window's
 * corner. The two shifts then scan the kept entries for the source rows and columns they touch, so
 * they must run after the copying. Until then the new plan carries the whole source's size.
 */
#include "engine/area/area_region.h"

#include <algorithm>
#include <climits>

#include "engine/area/area_values.h"

namespace vorn {
namespace {

void KeepSteps(const AreaPlan& full, const PixelRegion& region, AreaPlan& plan) {
  const int firstStep = full.firstStep[static_cast<size_t>(region.top)];
  const int endStep = full.firstStep[static_cast<size_t>(region.bottom)];
  plan.steps.assign(full.steps.begin() + firstStep, full.steps.begin() + endStep);
  plan.firstStep.reserve(static_cast<size_t>(plan.dh) + 1);
  // Runs through region.bottom itself to keep the entry past the end: with {0, 2, 5, 7} and rows 1
  // to 3, steps 2 to 6 stay and the table becomes {0, 3, 5}.
  for (int y = region.top; y <= region.bottom; ++y) plan.firstStep.push_back(full.firstStep[size_t(y)] - firstStep);
}

void KeepSegments(const AreaPlan& full, const PixelRegion& region, AreaPlan& plan) {
  // Segments come in column order: the window's are one run of them.
  const auto byColumn = [](const HorizontalSegment& segment, int column) { return segment.column < column; };
  const auto first = std::lower_bound(full.segments.begin(), full.segments.end(), region.left, byColumn);
  const auto end = std::lower_bound(first, full.segments.end(), region.right, byColumn);
  plan.segments.assign(first, end);
  for (HorizontalSegment& segment : plan.segments) segment.column -= region.left;
}

// The rows the steps read, with the edge rules of the whole source.
void ShiftRows(AreaPlan& plan, PixelRegion& part) {
  int lowest = INT_MAX, highest = -1;
  for (const VerticalStep& step : plan.steps) {
    lowest = std::min(lowest, step.row);
    highest = std::max(highest, step.row);
  }
  part.top = PreviousIndex(lowest);
  // Needs the whole source's height, so plan.sh is replaced only below; the + 1 makes bottom
  // exclusive.
  part.bottom = AfterNextIndex(highest, plan.sh) + 1;
  for (VerticalStep& step : plan.steps) step.row -= part.top;
  plan.sh = part.Height();
}

void ShiftColumns(AreaPlan& plan, PixelRegion& part) {
  int lowest = INT_MAX, highest = -1;
  for (const HorizontalSegment& segment : plan.segments) {
    lowest = std::min(lowest, segment.offsets.previous / 3);
    highest = std::max(highest, segment.offsets.afterNext / 3);
  }
  part.left = lowest;
  part.right = highest + 1;
  for (HorizontalSegment& segment : plan.segments) {
    AreaColumns& o = segment.offsets;
    // Offsets count bytes, three to a pixel: with lowest 7, offset 24 (column 8) becomes 3 (column
    // 1).
    o.previous -= 3 * lowest, o.current -= 3 * lowest, o.next -= 3 * lowest, o.afterNext -= 3 * lowest;
  }
  plan.sw = part.Width();
}

}  // namespace

AreaWindow CropAreaPlan(const AreaPlan& full, const PixelRegion& region) {
  AreaWindow window;
  AreaPlan& plan = window.plan;
  plan.sw = full.sw, plan.sh = full.sh;
  plan.dw = region.Width(), plan.dh = region.Height();
  plan.sx = full.sx, plan.sy = full.sy;
  plan.mode = full.mode;
  plan.bicubic = full.bicubic;
  KeepSteps(full, region, plan);
  KeepSegments(full, region, plan);
  ShiftRows(plan, window.source);
  ShiftColumns(plan, window.source);
  return window;
}

}  // namespace vorn
