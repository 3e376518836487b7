/*
 * Loads a picture, shrinks it in place to fit a square box and returns it with its full size. A
 * load that throws a std::exception, is aborted or yields an empty bitmap gives a default
 * Thumbnail instead.
 */
#include "resize/batch/thumbnail_maker.h"

#include <algorithm>
#include <exception>

#include "engine/bitmap/ie_bitmap.h"
#include "operations/image_proc.h"
#include "operations/io/image_io.h"
#include "shell/gui/bitmap_image.h"

namespace vorn {
namespace {

QSize FittedSize(QSize picture, int boxSide) {
  if (picture.width() <= boxSide && picture.height() <= boxSide) return picture;
  // 4000x3000 in a box of 130 becomes 130x97; 5000x20 would become 130x0, so each side is kept at
  // 1 or more.
  return picture.scaled(boxSide, boxSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

}  // namespace

Thumbnail MakeThumbnail(const std::string& fileName, int boxSide) {
  TIEBitmap bitmap;
  TImageIO reader(&bitmap);
  reader.Params().JPEG_DecodeAtLeast = boxSide;
  try {
    reader.LoadFromFile(fileName);
  } catch (const std::exception&) {
    return {};
  }
  if (reader.Aborted() || bitmap.Width() <= 0 || bitmap.Height() <= 0) return {};

  Thumbnail thumbnail;
  thumbnail.readable = true;
  const TIOParamsVals& params = reader.Params();
  // Taken before Resample changes the bitmap, whose size is the fallback here.
  thumbnail.fullSize = params.Width > 0 && params.Height > 0 ? QSize(params.Width, params.Height)
                                                             : QSize(bitmap.Width(), bitmap.Height());
  const QSize fitted = FittedSize(QSize(bitmap.Width(), bitmap.Height()), boxSide);
  if (fitted != QSize(bitmap.Width(), bitmap.Height())) {
    TImageProc(&bitmap).Resample(fitted.width(), fitted.height(), rfBilinear);
  }
  thumbnail.picture = BitmapToImage(bitmap);
  return thumbnail;
}

}  // namespace vorn
