// SourceRowWindow: copies of the source rows around the row being written,
// so that an operation can replace its image row by row while every output
// pixel is still computed from the untouched source.
//
// The window reads rows through TIEBitmap::Row() in increasing order only,
// which also works for images kept in a temporary file. It holds at most
// min(2 * reach + 1, height) rows. Single-threaded, like the bitmap.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/bitmap/ie_bitmap.h"

namespace vorn {

class SourceRowWindow {
 public:
  // `bytesPerRow` bytes of each row are kept; `reach` is how far above and
  // below the current row the operation reads.
  SourceRowWindow(TIEBitmap& image, int bytesPerRow, int reach);

  // Loads the rows up to `row` + reach. Call with `row` = 0, 1, 2, ...
  // before the image's row `row` is overwritten.
  void Advance(int row);

  // Source row `index`; valid for rows within reach of the current row.
  const std::uint8_t* Row(int index) const { return &rows_[Slot(index)]; }

  // Source row `index` clamped into the image.
  const std::uint8_t* ClampedRow(int index) const;

 private:
  std::size_t Slot(int index) const { return static_cast<std::size_t>(index % slots_) * bytesPerRow_; }

  TIEBitmap& image_;
  std::size_t bytesPerRow_;
  int reach_;
  int slots_;
  int nextToLoad_ = 0;
  std::vector<std::uint8_t> rows_;
};

// Every row of an image readable at once: the rows themselves when they stay
// put in memory, a copy when the image lives in a temporary file.
class AllRows {
 public:
  explicit AllRows(TIEBitmap& image);
  const std::uint8_t* Row(int index) const { return rows_[static_cast<std::size_t>(index)]; }

 private:
  std::vector<std::uint8_t> copy_;
  std::vector<const std::uint8_t*> rows_;
};

// Overwrites the image's row `index` with `pixels` (bytesPerRow bytes).
void WriteImageRow(TIEBitmap& image, int index, const std::uint8_t* pixels, std::size_t bytesPerRow);

}  // namespace vorn
