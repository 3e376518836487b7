/*
 * Drops repeated steps and shows the others on the context's thread.
 */
#include "shell/jobs/job_progress.h"

#include <QThread>

#include "shell/jobs/thread_handoff.h"

namespace vorn {

void JobProgress::Report(int percent) {
  JobStep step = last_;
  step.percent = percent;
  Report(step);
}

void JobProgress::Report(const JobStep& step) {
  // Without shown_, a first step of all zeros would equal the default last_ and never be shown.
  if (shown_ && step == last_) return;
  last_ = step;
  shown_ = true;
  if (!show_) return;
  if (QThread::currentThread() == context_.thread()) {
    show_(step);
    return;
  }
  RunOnAndWait(context_, [this, step] { show_(step); });
}

}  // namespace vorn
