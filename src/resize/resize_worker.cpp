/*
 * Resamples the hand-over file in place: one TImageIO reads it into a local picture and later
 * writes the result over it. An aborted read or write becomes a failed outcome, while exceptions
 * leave Work uncaught.
 */
#include "resize/resize_worker.h"

#include "engine/bitmap/ie_bitmap.h"
#include "operations/image_proc.h"
#include "operations/io/image_io.h"

namespace vorn {

thVornResize::thVornResize(std::string fileName, int newWidth, int newHeight, TResampleFilter filter,
                           ResizeWorkerSteps steps)
    : fileName_(std::move(fileName)),
      newWidth_(newWidth),
      newHeight_(newHeight),
      filter_(filter),
      steps_(std::move(steps)) {}

JobOutcome thVornResize::Work(JobProgress& progress) {
  // Declared first because io and proc hold its address and must be destroyed before it.
  TIEBitmap picture;
  TImageIO io(&picture);
  io.LoadFromFile(fileName_);
  if (io.Aborted())
    return JobOutcome::Failure("The picture handed to the resize could not be read: " + io.AbortReason());

  TImageProc proc(&picture);
  // Connected after the read, so loading the file moves no progress bar.
  proc.OnProgress = progress.AsProgressEvent();
  io.OnProgress = progress.AsProgressEvent();
  if (steps_.resample) {
    steps_.resample(proc, newWidth_, newHeight_, filter_);
  } else {
    proc.Resample(newWidth_, newHeight_, filter_);
  }
  progress.Report(100);

  if (steps_.write) {
    steps_.write(io, fileName_);
  } else {
    io.SaveToFile(fileName_);
  }
  progress.Report(100);
  if (io.Aborted()) return JobOutcome::Failure("The resized picture could not be written: " + io.AbortReason());
  return JobOutcome::Success();
}

}  // namespace vorn
