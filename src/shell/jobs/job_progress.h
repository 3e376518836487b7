// JobProgress: a worker's way to report its percentage to the window.
//
// Report runs on the worker thread: it hands the value to the user-interface
// thread and blocks until it has been shown, but only when the value differs
// from the last one handed over, so a 24-megapixel picture costs about a
// hundred hand-offs per pass instead of one per row. Called on the
// user-interface thread itself (a job run inline by a test or a tool), it
// shows the value directly.
//
// The `show` function runs on the thread of `context`; both must outlive the
// worker's run.
#pragma once

#include <QObject>
#include <functional>

namespace vorn {

class JobProgress {
 public:
  JobProgress(QObject& context, std::function<void(int percent)> show) : context_(context), show_(std::move(show)) {}

  void Report(int percent);
  // The value last handed over; -1 before the first.
  int Last() const { return last_; }

  // An engine or file-layer progress event that reports here.
  std::function<void(void* sender, int percent)> AsProgressEvent() {
    return [this](void*, int percent) { Report(percent); };
  }

 private:
  QObject& context_;
  std::function<void(int)> show_;
  int last_ = -1;
};

}  // namespace vorn
