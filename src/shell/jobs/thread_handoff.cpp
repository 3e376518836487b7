#include "shell/jobs/thread_handoff.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QThread>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace vorn {
namespace {

// One lock for every hand-off: the mailboxes, their calls, and HandOver.
// Held only for a few pointer moves, never while work runs. Never
// destroyed: a thread's end may still use it while the program exits.
std::mutex& HandOffMutex() {
  static auto* mutex = new std::mutex;
  return *mutex;
}

struct Waiter {
  std::mutex mutex;
  std::condition_variable changed;
  bool done = false;

  void Signal() {
    {
      const std::lock_guard lock(mutex);
      done = true;
    }
    changed.notify_all();
  }
  void Wait() {
    std::unique_lock lock(mutex);
    changed.wait(lock, [this] { return done; });
  }
};

struct Parcel {
  QPointer<QObject> context;
  std::function<void()> work;
  std::shared_ptr<Waiter> waiter;  // only for RunOnAndWait
};

// Ends a parcel's wait however its delivery ends: run, dropped, or thrown.
class WaitEnder {
 public:
  explicit WaitEnder(std::shared_ptr<Waiter> waiter) : waiter_(std::move(waiter)) {}
  WaitEnder(const WaitEnder&) = delete;
  WaitEnder& operator=(const WaitEnder&) = delete;
  ~WaitEnder() {
    if (waiter_ != nullptr) waiter_->Signal();
  }

 private:
  std::shared_ptr<Waiter> waiter_;
};

// The calls posted to one thread. Each is delivered by an event of its own
// from that thread's event loop, so that they keep their order among
// themselves and still run inside a nested event loop (a modal dialog), as
// Qt's queued calls do. The mailbox may be made by the thread that posts
// first, so whatever the target thread does with it starts by taking the
// lock.
class ThreadMailbox : public QObject {
 public:
  ~ThreadMailbox() override {
    // Calls never delivered end their callers' waits.
    for (Parcel& parcel : parcels_) WaitEnder ender(std::move(parcel.waiter));
  }

  // Under HandOffMutex.
  void Post(Parcel parcel) {
    parcels_.push_back(std::move(parcel));
    // The event is made by Qt's own copy, not by our code: the program's
    // event filters read every event before the mailbox takes the lock.
    const QEvent wake(kDeliverOne);
    QCoreApplication::postEvent(this, wake.clone());
  }

  bool event(QEvent* event) override {
    std::unique_lock lock(HandOffMutex());
    if (event->type() != kDeliverOne) {
      lock.unlock();
      return QObject::event(event);
    }
    if (parcels_.empty()) return true;
    Parcel parcel = std::move(parcels_.front());
    parcels_.pop_front();
    lock.unlock();
    const WaitEnder ender(std::move(parcel.waiter));
    if (parcel.context != nullptr) parcel.work();
    return true;
  }

 private:
  static constexpr QEvent::Type kDeliverOne = QEvent::User;

  std::deque<Parcel> parcels_;
};

std::unordered_map<QThread*, ThreadMailbox*>& Mailboxes() {
  static auto* boxes = new std::unordered_map<QThread*, ThreadMailbox*>;
  return *boxes;
}

void ForgetMailboxOf(QThread* thread) {
  ThreadMailbox* box = nullptr;
  {
    const std::lock_guard lock(HandOffMutex());
    const auto found = Mailboxes().find(thread);
    if (found == Mailboxes().end()) return;
    box = found->second;
    Mailboxes().erase(found);
  }
  delete box;
}

// Under HandOffMutex.
ThreadMailbox* FoundMailboxOf(QThread* thread) {
  const auto found = Mailboxes().find(thread);
  return found != Mailboxes().end() ? found->second : nullptr;
}

// Takes HandOffMutex and returns with it held. A new mailbox is made and
// moved to its thread outside the lock, since the move sends it an event.
std::unique_lock<std::mutex> LockedMailboxOf(QThread* thread, ThreadMailbox*& box) {
  std::unique_lock lock(HandOffMutex());
  box = FoundMailboxOf(thread);
  if (box != nullptr) return lock;
  lock.unlock();
  auto made = std::make_unique<ThreadMailbox>();
  made->moveToThread(thread);
  lock.lock();
  box = FoundMailboxOf(thread);
  if (box != nullptr) return lock;  // another thread made one meanwhile
  box = made.release();
  Mailboxes().emplace(thread, box);
  QObject::connect(thread, &QObject::destroyed, [thread] { ForgetMailboxOf(thread); });
  return lock;
}

}  // namespace

void HandOver() { const std::lock_guard lock(HandOffMutex()); }

void SeeHandedOver() { const std::lock_guard lock(HandOffMutex()); }

void StartOnPool(QThreadPool& pool, std::function<void()> work) {
  // Made before the hand-over, so that the pool thread reads nothing that
  // this thread wrote after it.
  std::function<void()> task = [work = std::move(work)]() mutable {
    SeeHandedOver();
    std::function<void()> run = std::move(work);
    run();
    run = nullptr;
    HandOver();
  };
  HandOver();
  pool.start(std::move(task));
}

void WaitForPool(QThreadPool& pool) {
  pool.waitForDone();
  SeeHandedOver();
}

void PostTo(QObject& context, std::function<void()> work) {
  ThreadMailbox* box = nullptr;
  const std::unique_lock lock = LockedMailboxOf(context.thread(), box);
  box->Post({QPointer<QObject>(&context), std::move(work), nullptr});
}

void RunOnAndWait(QObject& context, std::function<void()> work) {
  if (QThread::currentThread() == context.thread()) {
    work();
    return;
  }
  auto waiter = std::make_shared<Waiter>();
  {
    ThreadMailbox* box = nullptr;
    const std::unique_lock lock = LockedMailboxOf(context.thread(), box);
    box->Post({QPointer<QObject>(&context), std::move(work), waiter});
  }
  waiter->Wait();
}

}  // namespace vorn
