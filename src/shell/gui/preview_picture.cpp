#include "shell/gui/preview_picture.h"

#include <QFileInfo>
#include <QImageReader>
#include <exception>

#include "engine/bitmap/ie_bitmap.h"
#include "operations/io/image_io.h"
#include "shell/gui/bitmap_image.h"

namespace vorn {

namespace {

QImage FitInto(const QImage& image, QSize box) {
  if (image.width() <= box.width() && image.height() <= box.height()) return image;
  return image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// The JPEG decoder scales by an eighth, a quarter or a half while it
// decodes when it is asked for a smaller size, so the full picture never
// exists in memory.
PreviewPicture JpegPreview(QImageReader& reader, QSize box) {
  const QSize full = reader.size();
  reader.setScaledSize(full.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
  QImage picture = reader.read();
  if (picture.isNull()) return {};
  return {FitInto(picture, box), full};
}

bool TooLargeToRead(const QSize& announced, const std::string& fileName) {
  if (announced.isValid()) return std::int64_t{announced.width()} * announced.height() > kPreviewPixelLimit;
  return QFileInfo(QString::fromStdString(fileName)).size() > kPreviewFileLimit;
}

PreviewPicture ReaderPreview(const std::string& fileName, QSize box) {
  TIEBitmap bitmap;
  TImageIO reader(&bitmap);
  try {
    reader.LoadFromFile(fileName);
  } catch (const std::exception&) {
    return {};
  }
  if (reader.Aborted() || bitmap.Width() <= 0 || bitmap.Height() <= 0) return {};
  const QSize full(bitmap.Width(), bitmap.Height());
  return {FitInto(BitmapToImage(bitmap), box), full};
}

}  // namespace

PreviewPicture MakePreviewPicture(const std::string& fileName, QSize box) {
  // The header alone tells the size of the kinds Qt knows (JPEG, PNG, BMP,
  // GIF, portable maps, ...); nothing is decoded here.
  QImageReader header(QString::fromStdString(fileName));
  header.setAutoTransform(false);
  const QSize announced = header.canRead() ? header.size() : QSize();
  if (announced.isValid() && header.format() == "jpeg") return JpegPreview(header, box);
  if (TooLargeToRead(announced, fileName)) return {QImage(), announced};
  return ReaderPreview(fileName, box);
}

}  // namespace vorn
