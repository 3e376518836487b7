/*
 * Each selection gets a new generation number and is parked in waiting_; StartNext hands it to the
 * thread pool, and the result is posted back to OnMade on the interface thread. There the number
 * decides whether the picture is shown, and the next waiting request is started. The members are
 * touched on the interface thread only, so they need no lock.
 */
#include "shell/gui/image_preview.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QThreadPool>
#include <QVBoxLayout>

#include "shell/jobs/thread_handoff.h"

namespace vorn {

namespace {

constexpr int kPaneSide = 200;

}  // namespace

ImagePreview::ImagePreview(QWidget* parent) : QWidget(parent), maker_(MakePreviewPicture) {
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
  // Counted before the early return, so choosing a folder also outdates the picture under way: if
  // number 4 is being made, the folder becomes 5 and the result for 4 is not shown.
  ++generation_;
  // The old picture goes at once: it is not the selected file's.
  ShowNothing({});
  if (fileName.empty() || !QFileInfo(QString::fromStdString(fileName)).isFile()) {
    waiting_.reset();
    return;
  }
  waiting_ = Request{fileName, generation_};
  if (!working_) StartNext();
}

void ImagePreview::StartNext() {
  if (!waiting_) return;
  const Request request = *waiting_;
  waiting_.reset();
  working_ = true;
  // The box is in device pixels: at a ratio of 1.5 it is 300 by 300, and OnMade sets the same
  // ratio on the pixmap so that it fills 200 again.
  const QSize box = QSize(kPaneSide, kPaneSide) * devicePixelRatioF();
  QPointer<ImagePreview> pane(this);
  StartOnPool(*QThreadPool::globalInstance(), [pane, request, box, maker = maker_] {
    PreviewPicture made = maker(request.fileName, box);
    // Back on the interface thread; the pane may be gone by then.
    PostTo(*qApp, [pane, generation = request.generation, made = std::move(made)] {
      if (pane != nullptr) pane->OnMade(generation, made);
    });
  });
}

void ImagePreview::OnMade(std::uint64_t generation, const PreviewPicture& made) {
  // Cleared before the number is compared, because an outdated result must also free the way for
  // the waiting request.
  working_ = false;
  if (generation == generation_) {
    if (made.picture.isNull()) {
      ShowNothing("No preview");
    } else {
      QPixmap fitted = QPixmap::fromImage(made.picture);
      fitted.setDevicePixelRatio(devicePixelRatioF());
      picture_->setPixmap(fitted);
      caption_->setText(QString("%1 x %2").arg(made.fullSize.width()).arg(made.fullSize.height()));
    }
    emit previewShown();
  }
  StartNext();
}

}  // namespace vorn
