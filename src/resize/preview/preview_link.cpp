/*
 * Turns one click on the preview link into a temporary picture file and a modal window opened on
 * it. The click handler settles the file name and zoom, arranges the file's removal, then writes
 * it and runs the window, all within one call. WritePreviewFile takes the name from fileName_, so
 * that must be set first.
 */
#include "resize/preview/preview_link.h"

#include <QCheckBox>
#include <QRandomGenerator>
#include <stdexcept>

#include "operations/io/image_io.h"
#include "resize/preview/frm_preview.h"
#include "resize/preview/preview_file.h"
#include "shell/gui/command_guard.h"
#include "shell/gui/image_document.h"
#include "shell/gui/image_view.h"
#include "shell/gui/link_label.h"
#include "shell/gui/main_window.h"
#include "shell/temp_folder.h"

namespace vorn {

PreviewLink::PreviewLink(TtesulTechVornSpline& window, std::function<void()> commitHeightBox)
    : QObject(&window), window_(window), commitHeightBox_(std::move(commitHeightBox)) {
  setObjectName("PreviewLink");
  connect(window.Pages().lblViewPreview, &LinkLabel::clicked, this,
          [this] { RunCommand(&window_, [this] { lblViewPreviewClick(); }); });
}

void PreviewLink::WritePreviewFile() {
  TIEBitmap& picture = window_.Document().View().Bitmap();
  TImageIO writer(&picture);
  if (picture.Kind() == ieBW1) {
    writer.Params().BitsPerSample = 1;
    writer.Params().SamplesPerPixel = 1;
  }
  writer.SaveToFile(fileName_);
  // A failed save shows up as a flag on the writer; throwing here leaves the click handler before
  // the window is built.
  if (writer.Aborted()) throw std::runtime_error("The preview could not be written: " + writer.AbortReason());
}

void PreviewLink::lblViewPreviewClick() {
  if (!window_.Pages().cbAspectRatio->isChecked() && commitHeightBox_) commitHeightBox_();

  ImageDocument& document = window_.Document();
  const std::string folder =
      PreviewFolder(document.History().Folder(), seams_.tempFolder ? seams_.tempFolder() : GetTempFolder());
  // The upper bound of bounded() is exclusive, so the + 1 lets kMaxPreviewNumber itself be drawn.
  const int number =
      seams_.drawNumber ? seams_.drawNumber() : QRandomGenerator::global()->bounded(kMaxPreviewNumber + 1);
  fileName_ = PreviewFileName(folder, number);
  const float zoom = PreviewZoom(document.TargetWidth(), document.View().Bitmap().Width());

  // Stands before the write so that a partly written file goes too, and before the window so that
  // it is destroyed after it.
  const PreviewFileRemover remover(fileName_);
  WritePreviewFile();
  TfrmPreview preview(fileName_, &window_, window_.CurrentLanguageFile(), zoom);
  if (seams_.showModal) {
    seams_.showModal(preview);
  } else {
    preview.exec();
  }
}

}  // namespace vorn
