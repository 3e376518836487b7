#include "shell/gui/image_preview.h"

#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>
#include <exception>

#include "engine/bitmap/ie_bitmap.h"
#include "operations/io/image_io.h"
#include "shell/gui/bitmap_image.h"

namespace vorn {

namespace {

constexpr int kPaneSide = 200;

}  // namespace

ImagePreview::ImagePreview(QWidget* parent) : QWidget(parent) {
  setObjectName("previewPane");
  picture_ = new QLabel(this);
  picture_->setFixedSize(kPaneSide, kPaneSide);
  picture_->setAlignment(Qt::AlignCenter);
  picture_->setFrameShape(QFrame::StyledPanel);
  caption_ = new QLabel(this);
  caption_->setAlignment(Qt::AlignCenter);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(picture_);
  column->addWidget(caption_);
  column->addStretch(1);
}

QString ImagePreview::Caption() const { return caption_->text(); }

void ImagePreview::ShowNothing(const QString& caption) {
  picture_->clear();
  caption_->setText(caption);
}

void ImagePreview::ShowFile(const std::string& fileName) {
  if (fileName.empty() || !QFileInfo(QString::fromStdString(fileName)).isFile()) return ShowNothing({});
  TIEBitmap bitmap;
  TImageIO reader(&bitmap);
  try {
    reader.LoadFromFile(fileName);
  } catch (const std::exception&) {
    return ShowNothing("No preview");
  }
  if (reader.Aborted() || bitmap.Width() <= 0 || bitmap.Height() <= 0) return ShowNothing("No preview");
  const QImage image = BitmapToImage(bitmap);
  const qreal scale = devicePixelRatioF();
  const QSize room = QSize(kPaneSide, kPaneSide) * scale;
  const bool tooLarge = image.width() > room.width() || image.height() > room.height();
  QPixmap fitted =
      QPixmap::fromImage(tooLarge ? image.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation) : image);
  fitted.setDevicePixelRatio(scale);
  picture_->setPixmap(fitted);
  caption_->setText(QString("%1 x %2").arg(bitmap.Width()).arg(bitmap.Height()));
}

}  // namespace vorn
