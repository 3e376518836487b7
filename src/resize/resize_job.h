// ResizeJob: the single-image resize of the main window, from the link
// "Click here to resize the image" (lblGoResizeClick) to the completion
// (finitoThreadResize).
//
// Start, on the user-interface thread: a target the program could not read
// back is refused with a message; then an undo snapshot, the picture written
// to a BMP hand-over file in the instance's temp folder (at the depth of the
// document's file parameters), and a thVornResize worker started under the
// window's command lock with the progress window. A start that fails shows
// the error and leaves the commands usable.
//
// Completion: the hand-over file is read into a picture aside, which replaces
// the document's only when it was read whole; the document keeps its file
// parameters (markers, EXIF, resolution, options) with the new size, is
// marked modified, and its target becomes the new size; the log gets
// "Resize ok". Any failure (worker or read-back) leaves the document exactly
// as it was, logs "Resize fail" with the reason and shows it. The commands
// come back in every case.
//
// Owned by the window (Qt parent); user-interface thread only.
#pragma once

#include <QObject>
#include <functional>
#include <string>

#include "resize/resize_worker.h"

namespace vorn {

class TtesulTechVornSpline;

// Where a test replaces a part of the job.
struct ResizeJobSeams {
  ResizeWorkerSteps worker;
  // Reads the hand-over file back (user-interface thread).
  std::function<void(TImageIO& io, const std::string& fileName)> readBack;
  // The folder of the hand-over file (with a trailing "/").
  std::function<std::string()> tempFolder;
  // Sees every progress value the window is given.
  std::function<void(int percent)> onProgress;
};

class ResizeJob : public QObject {
  Q_OBJECT

 public:
  explicit ResizeJob(TtesulTechVornSpline& window);

  void SetSeams(ResizeJobSeams seams) { seams_ = std::move(seams); }

  void lblGoResizeClick();
  // The hand-over file of the running or last job; empty before the first.
  const std::string& FileName() const { return fileName_; }

 signals:
  // After the completion step has run, with the commands back.
  void finished(bool succeeded);

 private:
  void RefuseUnreadableTarget() const;
  std::string WriteHandOver();
  void finitoThreadResize(const JobOutcome& outcome);
  void ReadBack(const JobOutcome& outcome);
  void Fail(const std::string& reason);

  TtesulTechVornSpline& window_;
  ResizeJobSeams seams_;
  std::string fileName_;
};

}  // namespace vorn
