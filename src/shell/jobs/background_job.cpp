#include "shell/jobs/background_job.h"

#include <QTimer>
#include <exception>
#include <new>

#include "shell/jobs/command_lock.h"
#include "shell/jobs/progress_window.h"
#include "shell/jobs/thread_handoff.h"

namespace vorn {

JobBusyError::JobBusyError(const QString& holder)
    : std::runtime_error(QStringLiteral("Please wait: \"%1\" is still running.").arg(holder).toStdString()) {}

void JobThread::run() {
  JobProgress idle(*this, {});
  JobProgress& progress = progress_ != nullptr ? *progress_ : idle;
  try {
    outcome_ = Work(progress);
  } catch (const std::bad_alloc&) {
    outcome_ = JobOutcome::Failure("Out of memory");
  } catch (const std::exception& error) {
    outcome_ = JobOutcome::Failure(error.what());
  } catch (...) {
    outcome_ = JobOutcome::Failure("Unknown error");
  }
  // The thread that waits for this one reads what it made.
  HandOver();
}

BackgroundJob::BackgroundJob(CommandLock& lock, std::unique_ptr<JobThread> thread, JobOptions options,
                             Completion completion)
    : lock_(lock),
      thread_(std::move(thread)),
      options_(std::move(options)),
      completion_(std::move(completion)),
      progress_(*this, [this](const JobStep& step) { ShowStep(step); }) {}

BackgroundJob::~BackgroundJob() {
  // Only reached after Finish, when the thread has ended; the wait is for a
  // job torn down with the program.
  if (thread_ != nullptr && thread_->isRunning()) thread_->wait();
  SeeHandedOver();
  delete window_.data();
}

BackgroundJob* BackgroundJob::Start(CommandLock& lock, std::unique_ptr<JobThread> thread, JobOptions options,
                                    Completion completion) {
  // Nothing has started yet if this throws. The name is read here because the options are moved
  // away on the next line.
  if (!lock.TryAcquire(options.name)) throw JobBusyError(lock.Holder());
  auto* job = new BackgroundJob(lock, std::move(thread), std::move(options), std::move(completion));
  job->Run();
  return job;
}

void BackgroundJob::Run() {
  thread_->SetProgress(&progress_);
  lock_.SetStopHandler([thread = thread_.get()] { thread->RequestStop(); });
  // The completion runs on this thread once the worker has ended. The end
  // is posted from the worker itself rather than queued by Qt, whose queued
  // signal would still read the worker's object after the worker's last
  // hand-over.
  connect(
      thread_.get(), &QThread::finished, this, [this] { PostTo(*this, [this] { Finish(); }); }, Qt::DirectConnection);
  if (options_.makeWindow || !options_.windowTitle.isEmpty()) {
    if (options_.windowDelayMs <= 0) {
      OpenWindow();
    } else {
      QTimer::singleShot(options_.windowDelayMs, this, [this] {
        if (!finished_) OpenWindow();
      });
    }
  }
  thread_->start();
}

void BackgroundJob::OpenWindow() {
  if (options_.makeWindow) {
    window_ = options_.makeWindow();
  } else {
    window_ = new TfrmResizeAction(options_.windowTitle);
  }
  if (progress_.Shown()) window_->ShowStep(progress_.LastStep());
  window_->ShowNow();
}

void BackgroundJob::ShowStep(const JobStep& step) {
  if (window_ != nullptr) window_->ShowStep(step);
  if (options_.onProgress) options_.onProgress(step.percent);
  if (options_.onStep) options_.onStep(step);
}

void BackgroundJob::Finish() {
  // Set before the completion, which may run an event loop in which the delayed window's timer
  // fires.
  finished_ = true;
  // The end came through PostTo, which already shows the worker's writes.
  thread_->wait();
  if (window_ != nullptr) window_->hide();
  try {
    if (completion_) completion_(thread_->Outcome());
  } catch (...) {
    // The completion reports its own failures; the lock must come back.
  }
  // Released after the completion, so a job started from inside it on the same lock still finds
  // the lock held.
  lock_.Release();
  // Deletion waits for the event loop because this method is still running on the object; pointers
  // from Start are invalid afterwards.
  deleteLater();
}

}  // namespace vorn
