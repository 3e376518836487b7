/*
 * Keeps source rows readable while an operation writes its output. SourceRowWindow is a ring of
 * copied rows in which row i sits in slot i modulo the slot count; AllRows is a table of pointers
 * to every row.
 */
#include "operations/row_window.h"

#include <algorithm>
#include <cstring>

namespace vorn {

// Each member here depends on earlier ones, so their declaration order matters. Reach 1 on 100
// rows gives 3 slots.
SourceRowWindow::SourceRowWindow(TIEBitmap& image, int bytesPerRow, int reach)
    : image_(image),
      bytesPerRow_(static_cast<std::size_t>(bytesPerRow)),
      reach_(std::clamp(reach, 0, std::max(image.Height() - 1, 0))),
      slots_(std::max(1, std::min(2 * reach_ + 1, image.Height()))),
      rows_(bytesPerRow_ * static_cast<std::size_t>(slots_)) {}

void SourceRowWindow::Advance(int row) {
  // With reach 1, Advance(2) loads row 3 over row 0, which is no longer needed.
  const int last = std::min(image_.Height() - 1, row + reach_);
  for (; nextToLoad_ <= last; ++nextToLoad_) {
    std::memcpy(&rows_[Slot(nextToLoad_)], image_.Row(nextToLoad_), bytesPerRow_);
  }
}

const std::uint8_t* SourceRowWindow::ClampedRow(int index) const {
  return Row(std::clamp(index, 0, image_.Height() - 1));
}

AllRows::AllRows(TIEBitmap& image) : rows_(static_cast<std::size_t>(std::max(image.Height(), 0))) {
  const auto rowLen = static_cast<std::size_t>(image.RowLen());
  if (image.Location() == ieTempFile) {
    RowAccessScope readOnly(image, ieRowRead);
    // Sized once before the loop, since growing it later could move the rows already pointed to.
    copy_.resize(rowLen * rows_.size());
    for (std::size_t y = 0; y < rows_.size(); ++y) {
      std::memcpy(&copy_[y * rowLen], image.Row(static_cast<int>(y)), rowLen);
      rows_[y] = &copy_[y * rowLen];
    }
    return;
  }
  for (std::size_t y = 0; y < rows_.size(); ++y) rows_[y] = image.Row(static_cast<int>(y));
}

void WriteImageRow(TIEBitmap& image, int index, const std::uint8_t* pixels, std::size_t bytesPerRow) {
  std::memcpy(image.Row(index), pixels, bytesPerRow);
}

}  // namespace vorn
