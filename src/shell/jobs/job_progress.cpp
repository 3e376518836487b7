/*
 * Drops a repeated percentage, then shows a new one directly or by a blocking queued call, which
 * would deadlock on its own thread.
 */
#include "shell/jobs/job_progress.h"

#include <QMetaObject>
#include <QThread>

namespace vorn {

void JobProgress::Report(int percent) {
  if (percent == last_) return;
  last_ = percent;
  if (!show_) return;
  if (QThread::currentThread() == context_.thread()) {
    show_(percent);
    return;
  }
  QMetaObject::invokeMethod(
      &context_, [this, percent] { show_(percent); }, Qt::BlockingQueuedConnection);
}

}  // namespace vorn
