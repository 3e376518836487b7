// BackgroundJob: one piece of the window's work run off the user-interface
// thread, under the command lock, with the progress window.
//
// Contract, in order:
//  1. Start (user-interface thread) takes the command lock, or throws
//     JobBusyError when another job holds it; then starts the worker thread.
//     The progress window opens at once, or only once the job has lasted
//     `windowDelayMs` (an edit that ends in a moment never flashes one).
//  2. JobThread::Work runs on the worker thread. It touches only the data the
//     job owns (file names, numbers, its own pictures: never a widget or the
//     document), reports through JobProgress (a blocking hand-off per
//     changed percentage) and returns its outcome. An exception leaving Work
//     becomes a failed outcome with its text; nothing is dropped.
//  3. When the thread has ended, on the user-interface thread: the progress
//     window closes, the completion runs with the outcome, the lock is
//     released (whatever the completion did) and the job deletes itself.
//
// Stopping: while the job runs, CommandLock::RequestStop (closing the
// program) and the window's own Cancel set the thread's stop flag. Work
// that can end early (the batch) looks at it between its pieces and ends
// with whole results only; a single picture's work simply finishes.
//
// The completion must not throw: it reports failures itself (the window's
// default error display). Because the hand-off blocks the worker until the
// user-interface thread has shown the value, never wait for a job with a
// plain thread wait on that thread: use CommandLock::WaitUntilFree.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "shell/jobs/job_progress.h"
#include "shell/jobs/job_window.h"

namespace vorn {

class CommandLock;

struct JobOutcome {
  bool succeeded = true;
  // Why it failed (an exception's text, a writer's aborted reason).
  std::string error;

  static JobOutcome Success() { return {}; }
  static JobOutcome Failure(std::string why) { return {false, std::move(why)}; }
};

class JobBusyError : public std::runtime_error {
 public:
  explicit JobBusyError(const QString& holder);
};

// The worker thread of one job; the resize and batch workers derive from it.
class JobThread : public QThread {
  Q_OBJECT

 public:
  const JobOutcome& Outcome() const { return outcome_; }
  void SetProgress(JobProgress* progress) { progress_ = progress; }

  // Any thread.
  void RequestStop() { stop_ = true; }
  bool StopRequested() const { return stop_; }
  const std::atomic<bool>& StopFlag() const { return stop_; }

 protected:
  virtual JobOutcome Work(JobProgress& progress) = 0;

 private:
  void run() final;

  JobProgress* progress_ = nullptr;
  JobOutcome outcome_;
  std::atomic<bool> stop_{false};
};

// A JobThread that runs a function (the edits).
class FunctionJobThread : public JobThread {
  Q_OBJECT

 public:
  using Body = std::function<JobOutcome(JobProgress&)>;
  explicit FunctionJobThread(Body body) : body_(std::move(body)) {}

 protected:
  JobOutcome Work(JobProgress& progress) override { return body_(progress); }

 private:
  Body body_;
};

struct JobOptions {
  // The lock holder's name, for messages ("Resize", an edit's name).
  QString name;
  // The progress window's title line; empty for none.
  QString windowTitle;
  // 0 opens the window at once; otherwise only once the job lasts longer.
  int windowDelayMs = 0;
  // Makes a progress window of another kind than TfrmResizeAction (the
  // batch's); used instead of `windowTitle` when set. The job owns it.
  std::function<JobWindow*()> makeWindow;
  // See every step the window is given (tests, benchmarks).
  std::function<void(int percent)> onProgress;
  std::function<void(const JobStep& step)> onStep;
};

class BackgroundJob : public QObject {
  Q_OBJECT

 public:
  using Completion = std::function<void(const JobOutcome&)>;

  // Starts `thread` under `lock` (see the contract above). Returns the job,
  // which deletes itself after its completion.
  static BackgroundJob* Start(CommandLock& lock, std::unique_ptr<JobThread> thread, JobOptions options,
                              Completion completion);

  ~BackgroundJob() override;

  JobWindow* Window() const { return window_.data(); }

 private:
  BackgroundJob(CommandLock& lock, std::unique_ptr<JobThread> thread, JobOptions options, Completion completion);
  void Run();
  void OpenWindow();
  void ShowStep(const JobStep& step);
  void Finish();

  CommandLock& lock_;
  std::unique_ptr<JobThread> thread_;
  JobOptions options_;
  Completion completion_;
  JobProgress progress_;
  QPointer<JobWindow> window_;
  bool finished_ = false;
};

}  // namespace vorn
