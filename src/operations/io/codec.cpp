/*
 * Prepares the picture buffer a reader decodes into and keeps the progress and failure state of a
 * codec run. Sizes are checked against fixed limits and the file's length before memory is taken,
 * and a refused size throws IOCodecError. A buffer is either blackened at once or, for rows
 * delivered in order, tracked: AllocateImageInOrder promises the rows, RowsWritten counts them,
 * and BlackenUnwrittenRows clears the remainder.
 */
#include "operations/io/codec.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "operations/io/io_error.h"

namespace vorn {

void IOCodecContext::ReportRows(std::int64_t done, std::int64_t total) {
  if (total <= 0) return;
  const int percent = static_cast<int>(std::clamp<std::int64_t>(done * 100 / total, 0, 100));
  // Only a rising percentage is passed on, so many rows within one percent cost a single report.
  if (percent <= lastPercent_) return;
  lastPercent_ = percent;
  ReportProgress(progress_, sender_, percent);
}

void IOCodecContext::Fail(const std::string& reason) {
  // The first reason is kept; later failures do not replace it.
  if (failed_) return;
  failed_ = true;
  failReason_ = reason;
}

namespace {

void CheckImageSize(int width, int height) {
  if (width <= 0 || height <= 0) {
    throw IOCodecError("image size " + std::to_string(width) + " x " + std::to_string(height) + " is not valid");
  }
  // Widened before multiplying: 65536 x 65536 would overflow an int.
  if (std::int64_t{width} * height > kMaxImagePixels) {
    throw IOCodecError("image size " + std::to_string(width) + " x " + std::to_string(height) + " is too large");
  }
}

// Zero bytes are black in every kind a reader delivers; a plain memset per
// row is far quicker than Fill's colour encoding.
void BlackenRows(TIEBitmap& bitmap, int first, int end) {
  const RowAccessScope writeOnly(bitmap, ieRowWrite);
  for (int y = first; y < end; ++y) std::memset(bitmap.Row(y), 0, static_cast<std::size_t>(bitmap.RowLen()));
  bitmap.FlushRows();
}

}  // namespace

void IOReadContext::CheckAnnouncedSize(int width, int height) const {
  CheckImageSize(width, height);
  const std::int64_t pixels = std::int64_t{width} * height;
  // The quotient rounds down, so a size is refused only from (file size + 1) *
  // kMaxPixelsPerFileByte pixels on.
  if (pixels > kFreePixels && pixels / kMaxPixelsPerFileByte > input_.Size()) {
    throw IOCodecError("image size " + std::to_string(width) + " x " + std::to_string(height) +
                       " is too large for a file of " + std::to_string(input_.Size()) + " bytes");
  }
}

void IOReadContext::AllocateBuffer(int width, int height, TIEPixelKind kind) {
  CheckAnnouncedSize(width, height);
  // Cleared before allocating, so a promise made for an earlier buffer cannot outlive it if this
  // throws.
  rowsPromised_ = 0;
  Bitmap().Allocate(width, height, kind);
  Params().Width = width;
  Params().Height = height;
}

void IOReadContext::AllocateImage(int width, int height, TIEPixelKind kind) {
  AllocateBuffer(width, height, kind);
  BlackenRows(Bitmap(), 0, height);
}

void IOReadContext::AllocateImageInOrder(int width, int height, TIEPixelKind kind, IORowOrder order) {
  AllocateBuffer(width, height, kind);
  // A temporary file saves no page faults and costs a row view per call:
  // blackened up front, its rows need no account.
  if (Bitmap().Location() == ieTempFile) {
    BlackenRows(Bitmap(), 0, height);
    return;
  }
  order_ = order;
  rowsWritten_ = 0;
  rowsPromised_ = height;
}

// `count` is the running total of rows done, not an increment.
void IOReadContext::RowsWritten(int count) {
  count = std::clamp(count, rowsWritten_, rowsPromised_);
  TIEBitmap& bitmap = Bitmap();
  // Rounded up to whole bytes: 10 pixels of 1 bit take 2 bytes, and whatever RowLen() adds beyond
  // them is zeroed below.
  const std::size_t pixelBytes = (static_cast<std::size_t>(bitmap.Width()) * bitmap.BitCount() + 7) / 8;
  const std::size_t padding = static_cast<std::size_t>(bitmap.RowLen()) - pixelBytes;
  if (padding > 0) {
    for (int position = rowsWritten_; position < count; ++position)
      std::memset(bitmap.Row(RowAtPosition(position)) + pixelBytes, 0, padding);
  }
  rowsWritten_ = count;
}

void IOReadContext::BlackenUnwrittenRows() {
  // A reader that replaced the buffer after allocating owes nothing.
  if (rowsWritten_ < rowsPromised_ && Bitmap().Height() == rowsPromised_) {
    // The lowest unwritten row. With 4 of 10 rows written, top down leaves rows 4 to 9; bottom up
    // leaves 0 to 5.
    const int first = RowAtPosition(order_ == IORowOrder::topDown ? rowsWritten_ : rowsPromised_ - 1);
    BlackenRows(Bitmap(), first, first + rowsPromised_ - rowsWritten_);
  }
  rowsPromised_ = 0;
}

int IOReadContext::RowAtPosition(int position) const {
  return order_ == IORowOrder::topDown ? position : rowsPromised_ - 1 - position;
}

void IOReadContext::AllocateUncompressedImage(int width, int height, TIEPixelKind kind, std::int64_t bytesPerRow) {
  CheckImageSize(width, height);
  // Rows are at most a few bytes per pixel, so this product stays far from
  // overflowing once the pixel count is bounded.
  const std::int64_t claimed = bytesPerRow * height;
  const std::int64_t available = input_.Remaining();
  // Truncated files still load: the claim may reach four times the available bytes plus the slack.
  if (claimed > available && claimed - available > kTruncatedSlackBytes + 3 * available) {
    throw IOCodecError("the file holds " + std::to_string(available) + " bytes of pixel data but announces " +
                       std::to_string(claimed));
  }
  // Blackened up front, so rows the data never reaches stay black.
  AllocateImage(width, height, kind);
}

bool IOWriteContext::Write(const void* data, std::size_t length) {
  if (length == 0 || std::fwrite(data, 1, length, output_) == length) return true;
  Fail("write error");
  return false;
}

}  // namespace vorn
