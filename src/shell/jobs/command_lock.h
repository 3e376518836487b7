// CommandLock: the one lock between the window's commands and its background
// work. A job (resize, edit, batch) holds it from its start until its
// completion step has run; while it is held the window's commands are
// disabled, and undo, redo, drops and closing wait, so that nothing the user
// does is silently overwritten by the job's result.
//
// User-interface thread only; the lock is a flag, not a mutex: it orders
// commands, it does not guard memory (a worker touches only its own data).
#pragma once

#include <QObject>
#include <QString>
#include <functional>

namespace vorn {

class CommandLock : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  bool IsHeld() const { return held_; }
  // What holds the lock ("Resize", an edit's name), for messages; empty
  // while free.
  const QString& Holder() const { return holder_; }

  // Takes the lock; false, and nothing changes, when it is already held.
  bool TryAcquire(const QString& holder);
  // Gives the lock back (and forgets the stop handler); nothing while it is
  // free.
  void Release();

  // The holder says how it can be asked to end early; RequestStop asks it
  // (closing the program during a batch). Nothing while no handler is set.
  void SetStopHandler(std::function<void()> handler) { stopHandler_ = std::move(handler); }
  void RequestStop();

  // Runs the event loop until the lock is free. A plain wait for a worker
  // thread would deadlock against a worker blocked in a progress hand-off,
  // and the job's completion runs on this thread too.
  void WaitUntilFree();

 signals:
  void heldChanged(bool held);

 private:
  bool held_ = false;
  QString holder_;
  std::function<void()> stopHandler_;
};

}  // namespace vorn
