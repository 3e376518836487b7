#include "resize/batch/batch_progress.h"

#include <algorithm>

namespace vorn {
namespace {

constexpr std::chrono::milliseconds kHandOverInterval{10};

}  // namespace

BatchProgress::BatchProgress(JobProgress& progress, int fileCount)
    : progress_(progress), lastFile_(std::max(fileCount - 1, 0)) {}

void BatchProgress::Started(int file) {
  std::lock_guard lock(mutex_);
  // With two at once, a file may begin just after the one behind it in the
  // list: it is then the older one, and the bars stay where they are.
  if (file < newest_) return;
  HandOver();
  index_ = file;
  newest_ = file;
}

void BatchProgress::Report(int file, int percent) {
  std::lock_guard lock(mutex_);
  if (file != newest_) return;
  // A pass has ended: its last value is shown before the next pass starts.
  if (percent < percent_ && percent_ != shownPercent_) HandOver();
  percent_ = percent;
  if (DueForHandOver(percent)) HandOver();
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

bool BatchProgress::DueForHandOver(int percent) const {
  // A value below the last one shown starts the next pass (read, resample,
  // write): shown, so that the bar runs up once per pass.
  return percent <= 0 || percent >= 100 || percent < shownPercent_ ||
         std::chrono::steady_clock::now() - lastHandOver_ >= kHandOverInterval;
}

void BatchProgress::HandOver() {
  progress_.Report(JobStep{percent_, index_, lastFile_});
  shownPercent_ = percent_;
  lastHandOver_ = std::chrono::steady_clock::now();
}

}  // namespace vorn
