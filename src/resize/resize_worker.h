// thVornResize: the worker thread of the single-image resize job.
//
// Owns its work picture and the hand-over file's name: it reads the file
// into the work picture, resamples it, and writes the result back over the
// same file with the parameters of its own read (so a 1-bit hand-over comes
// back 1-bit). It never touches the document. Progress of the resampling and
// of the write reaches the window through the job's hand-off, so the bar runs
// up twice.
//
// Failures are reported, not dropped: an unreadable hand-over, a failed
// resample or a write the file layer aborted end the work with a failed
// outcome that says why, and the file is then not to be read back.
#pragma once

#include <functional>
#include <string>

#include "engine/resample.h"
#include "shell/jobs/background_job.h"

namespace vorn {

class TImageIO;
class TImageProc;

// Where a test replaces a step of the worker (they run on the worker thread).
struct ResizeWorkerSteps {
  std::function<void(TImageProc& proc, int width, int height, TResampleFilter filter)> resample;
  std::function<void(TImageIO& io, const std::string& fileName)> write;
};

class thVornResize : public JobThread {
  Q_OBJECT

 public:
  thVornResize(std::string fileName, int newWidth, int newHeight, TResampleFilter filter, ResizeWorkerSteps steps = {});

  const std::string& FileName() const { return fileName_; }

 protected:
  JobOutcome Work(JobProgress& progress) override;

 private:
  std::string fileName_;
  int newWidth_;
  int newHeight_;
  TResampleFilter filter_;
  ResizeWorkerSteps steps_;
};

}  // namespace vorn
