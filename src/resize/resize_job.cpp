/*
 * Carries the document's picture out to a temporary file, has a worker resize that file, and takes
 * the result back. The click handler makes its checks, takes the undo snapshot, writes the file,
 * starts the worker and returns. Completion arrives later in finitoThreadResize, which reads the
 * file back, deletes it and emits finished. The two halves meet in fileName_, which must keep its
 * value while a job runs; the command lock sees to that by refusing a second start.
 */
#include "resize/resize_job.h"

#include <QComboBox>
#include <QRandomGenerator>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "operations/image_proc.h"
#include "operations/io/codec.h"
#include "operations/io/image_io.h"
#include "resize/units/resize_methods.h"
#include "shell/event_log.h"
#include "shell/gui/command_guard.h"
#include "shell/gui/image_document.h"
#include "shell/gui/image_view.h"
#include "shell/gui/link_label.h"
#include "shell/gui/main_window.h"
#include "shell/jobs/command_lock.h"
#include "shell/jobs/progress_window.h"
#include "shell/temp_folder.h"

namespace vorn {

namespace {

// The highest number drawn, so the names run from 0.bmp to 9999.bmp.
constexpr int kMaxHandOverNumber = 9999;

}  // namespace

ResizeJob::ResizeJob(TtesulTechVornSpline& window) : QObject(&window), window_(window) {
  setObjectName("ResizeJob");
  connect(window.Pages().lblGoResize, &LinkLabel::clicked, this,
          [this] { RunCommand(&window_, [this] { lblGoResizeClick(); }); });
}

// The job's result is read back through the file layer: a size the resampler
// cannot produce, or one over the file layer's pixel limit, would only fail
// after the whole round trip.
void ResizeJob::RefuseUnreadableTarget() const {
  ImageDocument& document = window_.Document();
  TIEBitmap& picture = document.View().Bitmap();
  TargetSize size;
  if (!ComputeTargetSize(picture.Width(), picture.Height(), document.TargetWidth(), document.TargetHeight(), size)) {
    throw std::runtime_error("There is no picture of that size to make: please choose another size.");
  }
  // Widened before the multiplication: 50,000 x 50,000 is 2,500,000,000, more than a 32-bit int
  // holds.
  if (static_cast<std::int64_t>(size.width) * size.height > kMaxImagePixels) {
    throw std::runtime_error(QStringLiteral("A picture of %1 x %2 pixels is too large to make: please choose a "
                                            "smaller size.")
                                 .arg(size.width)
                                 .arg(size.height)
                                 .toStdString());
  }
}

std::string ResizeJob::WriteHandOver() {
  const std::string folder = seams_.tempFolder ? seams_.tempFolder() : GetTempFolder();
  const std::string fileName =
      folder + std::to_string(QRandomGenerator::global()->bounded(kMaxHandOverNumber + 1)) + ".bmp";
  // The document's own parameters decide the depth: a 1-bit picture goes
  // over at 1 bit and comes back so.
  TImageView& view = window_.Document().View();
  TImageIO writer(&view.Bitmap());
  writer.Params() = view.IO().Params();
  writer.SaveToFile(fileName);
  if (writer.Aborted()) {
    throw std::runtime_error("The picture could not be handed to the resize: " + writer.AbortReason());
  }
  return fileName;
}

void ResizeJob::lblGoResizeClick() {
  // Comes before any change: a click during a running job throws here, with no snapshot taken and
  // fileName_ still naming that job's file.
  if (window_.Lock().IsHeld()) throw JobBusyError(window_.Lock().Holder());
  RefuseUnreadableTarget();
  const auto filter = ResizeMethodFilter(window_.Pages().cbResizeMethod->currentIndex());
  if (!filter) throw std::runtime_error("Please choose a resize method.");
  ImageDocument& document = window_.Document();
  // Taken once the size and the method have been accepted, so a refused click adds no undo step.
  document.History().TakeSnapshot();
  fileName_ = WriteHandOver();
  auto worker = std::make_unique<thVornResize>(fileName_, document.TargetWidth(), document.TargetHeight(), *filter,
                                               seams_.worker);
  JobOptions options;
  options.name = QStringLiteral("Resize");
  options.windowTitle = TfrmResizeAction::kResizeTitle;
  options.onProgress = seams_.onProgress;
  BackgroundJob::Start(window_.Lock(), std::move(worker), std::move(options),
                       [this](const JobOutcome& outcome) { finitoThreadResize(outcome); });
}

void ResizeJob::finitoThreadResize(const JobOutcome& outcome) {
  // A failure inside ReadBack comes out as false, not as an exception, so the steps below run
  // either way and finished carries the result.
  const bool succeeded = RunCommand(&window_, [this, &outcome] { ReadBack(outcome); });
  // Read back or failed, the hand-over is spent: a long session would
  // otherwise fill the temporary folder with a picture per resize.
  std::error_code ignored;
  // The overload with an error code does not throw on a file system error, so a file that cannot
  // be deleted still lets the status line update and the signal go out.
  std::filesystem::remove(fileName_, ignored);
  RunCommand(&window_, [this] { window_.UpdateStatusLine(); });
  emit finished(succeeded);
}

// Never returns normally, so ReadBack needs no return after calling it. The reason is logged here
// and reaches the user through the RunCommand around ReadBack.
void ResizeJob::Fail(const std::string& reason) {
  WriteLog("Resize fail: " + reason, true);
  throw std::runtime_error(reason);
}

void ResizeJob::ReadBack(const JobOutcome& outcome) {
  if (!outcome.succeeded) Fail(outcome.error);
  ImageDocument& document = window_.Document();
  TImageView& view = document.View();
  TIEBitmap result;
  TImageIO reader(&result);
  // Reading can fail in two ways, by an exception or by the aborted flag tested afterwards; both
  // end in Fail, so both are logged.
  try {
    if (seams_.readBack) {
      seams_.readBack(reader, fileName_);
    } else {
      reader.LoadFromFile(fileName_);
    }
  } catch (const std::exception& error) {
    Fail(error.what());
  }
  if (reader.Aborted()) Fail("The resized picture could not be read back: " + reader.AbortReason());
  result.TransferTo(view.Bitmap());
  view.Refresh();
  document.SetModified(true);
  // Has to follow the transfer, because the target is taken from the picture the document now
  // holds.
  document.ResetTargetSize();
  WriteLog("Resize ok");
  window_.RefreshView();
}

}  // namespace vorn
