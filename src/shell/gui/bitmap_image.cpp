/*
 * Copies pictures row by row between TIEBitmap and QImage, so neither side depends on how the
 * other pads its rows. BitmapToImage picks a converter by pixel kind; a kind with no direct
 * converter is turned into ieRGB24 in a copy, which goes through BitmapToImage again.
 * ImageToBitmap works the other way and brings every image to 24-bit BGR first.
 */
#include "shell/gui/bitmap_image.h"

#include <cstring>

namespace vorn {

namespace {

QImage RgbToImage(TIEBitmap& bitmap) {
  QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_BGR888);
  // Pixel bytes only: QImage pads rows to 4 bytes, so a width of 5 copies 15 bytes into a 16-byte
  // row.
  const qsizetype bytes = static_cast<qsizetype>(bitmap.Width()) * 3;
  for (int y = 0; y < bitmap.Height(); ++y) std::memcpy(image.scanLine(y), bitmap.Row(y), bytes);
  return image;
}

QImage RgbWithAlphaToImage(TIEBitmap& bitmap) {
  QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_ARGB32);
  TIEBitmap& alpha = bitmap.Alpha();
  for (int y = 0; y < bitmap.Height(); ++y) {
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
    // Two buffers, so each keeps its own current row.
    const std::uint8_t* rgb = bitmap.Row(y);
    const std::uint8_t* a = alpha.Row(y);
    // The source bytes run blue, green, red: x = 1 takes red from byte 5, green from 4 and blue
    // from 3.
    for (int x = 0; x < bitmap.Width(); ++x) out[x] = qRgba(rgb[3 * x + 2], rgb[3 * x + 1], rgb[3 * x], a[x]);
  }
  return image;
}

QImage BilevelToImage(TIEBitmap& bitmap) {
  QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_Mono);
  image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  // Eight pixels to a byte, rounded up: a width of 9 gives (9 + 7) / 8 = 2 bytes.
  const qsizetype bytes = (static_cast<qsizetype>(bitmap.Width()) + 7) / 8;
  for (int y = 0; y < bitmap.Height(); ++y) std::memcpy(image.scanLine(y), bitmap.Row(y), bytes);
  return image;
}

QImage GreyToImage(TIEBitmap& bitmap) {
  QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_Grayscale8);
  for (int y = 0; y < bitmap.Height(); ++y) std::memcpy(image.scanLine(y), bitmap.Row(y), bitmap.Width());
  return image;
}

QImage ConvertedToImage(TIEBitmap& bitmap) {
  // The conversion is done on a copy so that drawing a picture does not change the caller's pixel
  // kind.
  TIEBitmap copy;
  copy.SetFileThreshold(bitmap.FileThreshold());
  copy.Assign(bitmap);
  copy.ConvertTo(ieRGB24);
  return BitmapToImage(copy);
}

}  // namespace

QImage BitmapToImage(TIEBitmap& bitmap) {
  if (bitmap.Width() <= 0 || bitmap.Height() <= 0) return {};
  switch (bitmap.Kind()) {
    case ieRGB24: return bitmap.HasAlpha() ? RgbWithAlphaToImage(bitmap) : RgbToImage(bitmap);
    case ieBW1: return BilevelToImage(bitmap);
    case ieGray8: return GreyToImage(bitmap);
    case ieNoPixels: return {};
    default: return ConvertedToImage(bitmap);
  }
}

void ImageToBitmap(const QImage& image, TIEBitmap& bitmap) {
  if (image.isNull()) {
    bitmap.Release();
    return;
  }
  const QImage rgb = image.convertToFormat(QImage::Format_BGR888);
  bitmap.Allocate(rgb.width(), rgb.height(), ieRGB24);
  const qsizetype bytes = static_cast<qsizetype>(rgb.width()) * 3;
  for (int y = 0; y < rgb.height(); ++y) std::memcpy(bitmap.Row(y), rgb.constScanLine(y), bytes);
  // The rows are filled through the pointers from Row, so the flush has to follow the last copy.
  bitmap.FlushRows();
}

}  // namespace vorn
