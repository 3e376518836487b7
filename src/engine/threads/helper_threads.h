// Threads that wait for the engine's work between passes. Starting and
// joining a thread costs tens of microseconds, a noticeable share of a pass
// that takes a few milliseconds, and more again when the setup of a pass is
// itself split over two threads; threads kept waiting take a job in a few.
#pragma once

#include <functional>
#include <memory>

namespace vorn {

// One job handed to a waiting helper thread (one is started when none is
// free). Finish() returns once the job has run exactly once: on the helper,
// or on the calling thread when no helper had taken it yet, so a job never
// waits on a busy helper and jobs that wait for jobs cannot deadlock.
class HelperJob {
 public:
  explicit HelperJob(std::function<void()> job);
  ~HelperJob();  // finishes the job; an exception it threw is dropped
  HelperJob(const HelperJob&) = delete;
  HelperJob& operator=(const HelperJob&) = delete;

  // Rethrows the job's exception, if it threw one.
  void Finish();

  struct State;

 private:
  std::shared_ptr<State> state_;
  bool submitted_ = false;
};

// Does splitting a setup of `entries` table entries (some tens of
// nanoseconds each) over two threads pay? Only where the engine may use
// two and the entries take longer than handing half of them over.
bool SideBySidePays(long long entries);

// Runs `first` on the calling thread and `second` next to it on a helper
// when `together`, else one after the other. An exception from either is
// rethrown once both have finished (the first one's when both throw).
// `first` should be the longer of the two: a helper takes tens of
// microseconds to wake, and a shorter `first` can end before it has taken
// `second`, which the calling thread then runs itself.
void RunSideBySide(bool together, const std::function<void()>& first, const std::function<void()>& second);

}  // namespace vorn
