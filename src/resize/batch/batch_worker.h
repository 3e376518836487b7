// thVornMultiResize: the worker of a batch run.
//
// Resizes every listed picture to one size with one filter and writes it
// under its own name into the output folder, through the same per-file job
// as `vorn resize` (the source's reader and parameters carry over:
// resolution, depth, markers, EXIF, format options), so both give the same
// bytes. Two files are resized at once on a machine with two cores or more.
//
// A file that cannot be read, decodes only in part or cannot be written is
// skipped with its reason and the run goes on; nothing is written for it,
// and a write that fails leaves no partial file. A stop request (Cancel,
// closing the program) ends the run after the files being resized; every
// file written is complete. The worker never reads the batch window: all it
// needs is given at its creation.
#pragma once

#include <string>
#include <vector>

#include "engine/resample.h"
#include "shell/jobs/background_job.h"

namespace vorn {

struct BatchFailure {
  std::string file;
  std::string reason;
};

struct BatchResult {
  int total = 0;
  int written = 0;
  std::vector<BatchFailure> failures;  // in list order
  bool stopped = false;                // ended early at a stop request
};

struct BatchRequest {
  std::vector<std::string> files;
  int newWidth = 0;
  int newHeight = 0;
  TResampleFilter filter = rfBSpline;
  std::string outputFolder;
  // Files resized at once; 0 for the machine's choice (two on two cores).
  int parallel = 0;
};

class thVornMultiResize : public JobThread {
  Q_OBJECT

 public:
  explicit thVornMultiResize(BatchRequest request);

  const BatchRequest& Request() const { return request_; }
  // Complete once the thread has ended.
  const BatchResult& Result() const { return result_; }

  static int DefaultParallel();

 protected:
  JobOutcome Work(JobProgress& progress) override;

 private:
  BatchRequest request_;
  BatchResult result_;
};

// The path a source's result is written to.
std::string BatchOutputPath(const std::string& outputFolder, const std::string& source);

}  // namespace vorn
