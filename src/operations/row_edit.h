// Row loops shared by the colour edits: a read-only measuring pass and an
// in-place editing pass with a progress report after each row. Both go
// through TIEBitmap::Row() in increasing order, so temporary-file images
// work; neither allocates.
#pragma once

#include <cstdint>

#include "engine/bitmap/ie_bitmap.h"

namespace vorn {

// Calls measure(row pointer) for every row; nothing is written back.
template <typename RowMeasure>
void MeasureRows(TIEBitmap& image, RowMeasure measure) {
  RowAccessScope readOnly(image, ieRowRead);
  for (int y = 0; y < image.Height(); ++y) measure(static_cast<const std::uint8_t*>(image.Row(y)));
}

// Calls edit(row pointer) for every row in place, then reports
// percent(row, height) for that row.
template <typename RowEdit, typename RowPercent>
void EditRows(TIEBitmap& image, RowEdit edit, RowPercent percent, const TIEProgressEvent& progress, void* sender) {
  const int height = image.Height();
  for (int y = 0; y < height; ++y) {
    edit(image.Row(y));
    ReportProgress(progress, sender, percent(y, height));
  }
  image.FlushRows();
}

}  // namespace vorn
