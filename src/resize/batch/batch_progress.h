// BatchProgress: the order in which a batch run shows its progress.
//
// The window has a bar for the current file and one for the whole run; a
// step is (the current file's percentage, its position, the last position).
// Before each file the run hands over what it shows so far (0 of file 0
// before the first; the previous file at 100 before each later one), then
// moves the position to the new file; the reader, the resampler and the
// writer of that file report its percentage; at the end the run shows 100
// at the last position. Only a changed step is handed over (JobProgress).
//
// A hand-off stops the file's work until the interface has shown it: the
// file bar's values in between are handed over at most every 10 ms (a
// file's start, the start of each of its passes, 0 and 100 always), so that a run of small files is not
// slowed by its own progress.
//
// Two files may be resized at once: then the file bar follows the file
// that started last, and the older file's reports are not shown, so the
// bars never jump back and forth. Any thread; the hand-offs are made one
// at a time.
#pragma once

#include <chrono>
#include <mutex>

#include "shell/jobs/job_progress.h"

namespace vorn {

class BatchProgress {
 public:
  BatchProgress(JobProgress& progress, int fileCount);

  void Started(int file);
  void Report(int file, int percent);
  void Finished(int file);
  // The run went through to its end.
  void Ended();

 private:
  void HandOver();
  bool DueForHandOver(int percent) const;

  JobProgress& progress_;
  int lastFile_;
  std::mutex mutex_;
  int percent_ = 0;
  int index_ = 0;
  int newest_ = -1;
  int shownPercent_ = 0;
  std::chrono::steady_clock::time_point lastHandOver_;
};

}  // namespace vorn
