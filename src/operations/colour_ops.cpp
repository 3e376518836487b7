/*
 * Edits rows in place: each operation checks the pixel kind, then hands EditRows a function for
 * one row and RowProgressBeforeEnd as its progress rule.
 */
#include "operations/colour_ops.h"

#include "operations/row_edit.h"
#include "operations/row_progress.h"

namespace vorn {
namespace {

void GrayRow(std::uint8_t* row, int width) {
  for (int x = 0; x < width; ++x, row += 3) {
    // Pixels are stored blue, green, red, hence the reversed arguments.
    const auto grey = static_cast<std::uint8_t>(Luminance(row[2], row[1], row[0]));
    row[0] = row[1] = row[2] = grey;
  }
}

void InvertBytes(std::uint8_t* row, int count) {
  // The cast drops the bits that promotion to int adds, so 200 becomes 55; on 1-bit rows the same
  // step inverts eight pixels.
  for (int i = 0; i < count; ++i) row[i] = static_cast<std::uint8_t>(~row[i]);
}

}  // namespace

void ConvertToGray(TIEBitmap& image, const TIEProgressEvent& progress, void* sender) {
  if (image.Kind() != ieRGB24) return;
  const int width = image.Width();
  EditRows(
      image, [width](std::uint8_t* row) { GrayRow(row, width); }, RowProgressBeforeEnd, progress, sender);
}

void Negative(TIEBitmap& image, const TIEProgressEvent& progress, void* sender) {
  int bytes = 0;
  if (image.Kind() == ieRGB24) bytes = image.Width() * 3;
  if (image.Kind() == ieBW1) bytes = (image.Width() + 7) / 8;  // the bits past the width mean nothing
  // Zero means an unhandled kind or an empty row.
  if (bytes == 0) return;
  EditRows(
      image, [bytes](std::uint8_t* row) { InvertBytes(row, bytes); }, RowProgressBeforeEnd, progress, sender);
}

}  // namespace vorn
