/*
 * Each real change of state emits heldChanged, and WaitUntilFree relies on that signal to leave
 * its nested event loop.
 */
#include "shell/jobs/command_lock.h"

#include <QEventLoop>

namespace vorn {

bool CommandLock::TryAcquire(const QString& holder) {
  if (held_) return false;
  held_ = true;
  holder_ = holder;
  emit heldChanged(true);
  return true;
}

void CommandLock::Release() {
  if (!held_) return;
  held_ = false;
  // Cleared before the signal, so a slot that takes the lock again keeps its own holder.
  holder_.clear();
  stopHandler_ = nullptr;
  emit heldChanged(false);
}

void CommandLock::RequestStop() {
  if (held_ && stopHandler_) stopHandler_();
}

void CommandLock::WaitUntilFree() {
  if (!held_) return;
  QEventLoop loop;
  connect(this, &CommandLock::heldChanged, &loop, [&loop](bool held) {
    if (!held) loop.quit();
  });
  loop.exec();
}

}  // namespace vorn
