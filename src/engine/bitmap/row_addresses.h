// Row addresses for the fast resampling passes. Heap and drawable images
// keep their rows in place, so their addresses are taken once and may be
// used from any thread. Rows in a temporary file exist one at a time, so
// such an image is read through Row() on the calling thread only: the
// passes then run on that thread alone.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/bitmap/ie_bitmap.h"

namespace vorn {

class RowAddresses {
 public:
  explicit RowAddresses(TIEBitmap& bitmap) : bitmap_(bitmap) {
    if (bitmap.Location() == ieTempFile) return;
    rows_.resize(static_cast<size_t>(bitmap.Height()));
    for (int y = 0; y < bitmap.Height(); ++y) rows_[static_cast<size_t>(y)] = bitmap.Row(y);
  }

  // Rows [firstRow, endRow) of an image in memory, each from byte
  // `firstByte` on: a window of it that numbers its rows and bytes from
  // its own corner. The rows stay readable up to their own end.
  RowAddresses(TIEBitmap& bitmap, int firstRow, int endRow, int firstByte) : bitmap_(bitmap) {
    rows_.resize(static_cast<size_t>(endRow - firstRow));
    for (int y = firstRow; y < endRow; ++y) rows_[static_cast<size_t>(y - firstRow)] = bitmap.Row(y) + firstByte;
  }

  bool Shareable() const { return bitmap_.Location() != ieTempFile; }
  std::uint8_t* Row(int y) { return Shareable() ? rows_[static_cast<size_t>(y)] : bitmap_.Row(y); }
  // Writes back the last temporary-file row handed out.
  void Flush() { bitmap_.FlushRows(); }

 private:
  TIEBitmap& bitmap_;
  std::vector<std::uint8_t*> rows_;
};

}  // namespace vorn
