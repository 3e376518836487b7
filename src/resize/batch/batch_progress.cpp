#include "resize/batch/batch_progress.h"

#include <algorithm>

namespace vorn {

BatchProgress::BatchProgress(JobProgress& progress, int fileCount)
    : progress_(progress), lastFile_(std::max(fileCount - 1, 0)) {}

void BatchProgress::Started(int file) {
  std::lock_guard lock(mutex_);
  HandOver();
  index_ = file;
  newest_ = file;
}

void BatchProgress::Report(int file, int percent) {
  std::lock_guard lock(mutex_);
  if (file != newest_) return;
  percent_ = percent;
  HandOver();
}

void BatchProgress::Finished(int file) {
  std::lock_guard lock(mutex_);
  // Shown by the next hand-over: before the next file, or at the end.
  if (file == newest_) percent_ = 100;
}

void BatchProgress::Ended() {
  std::lock_guard lock(mutex_);
  percent_ = 100;
  index_ = lastFile_;
  HandOver();
}

void BatchProgress::HandOver() { progress_.Report(JobStep{percent_, index_, lastFile_}); }

}  // namespace vorn
