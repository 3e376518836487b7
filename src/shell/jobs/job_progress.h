// JobProgress: a worker's way to report its progress to the window.
//
// A step is the current piece's percentage and, for work over a list (the
// batch), the position of that piece and the last position. Report runs on
// the worker thread: it hands the step to the user-interface thread and
// blocks until it has been shown, but only when the step differs from the
// last one handed over, so a 24-megapixel picture costs about a hundred
// hand-offs per pass instead of one per row. Called on the user-interface
// thread itself (a job run inline by a test or a tool), it shows the step
// directly.
//
// One worker thread reports at a time: work that runs pieces on several
// threads orders their reports itself. The `show` function runs on the
// thread of `context`; both must outlive the worker's run.
#pragma once

#include <QObject>
#include <functional>

namespace vorn {

struct JobStep {
  int percent = 0;
  int item = 0;      // 0-based position in the list
  int lastItem = 0;  // the list's last position
  friend bool operator==(const JobStep&, const JobStep&) = default;
};

class JobProgress {
 public:
  JobProgress(QObject& context, std::function<void(const JobStep& step)> show)
      : context_(context), show_(std::move(show)) {}

  // The current piece's percentage; the position stays.
  void Report(int percent);
  void Report(const JobStep& step);
  // The percentage last handed over; -1 before the first.
  int Last() const { return shown_ ? last_.percent : -1; }
  const JobStep& LastStep() const { return last_; }
  bool Shown() const { return shown_; }

  // An engine or file-layer progress event that reports here.
  std::function<void(void* sender, int percent)> AsProgressEvent() {
    return [this](void*, int percent) { Report(percent); };
  }

 private:
  QObject& context_;
  std::function<void(const JobStep&)> show_;
  JobStep last_;
  bool shown_ = false;
};

}  // namespace vorn
