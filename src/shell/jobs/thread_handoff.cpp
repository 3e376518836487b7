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

// Under HandOffMutex.
ThreadMailbox* FoundMailboxOf(QThread* thread) {
  const auto found = Mailboxes().find(thread);
  return found != Mailboxes().end() ? found->second : nullptr;
}

void ForgetMailboxOf(QThread* thread) {
  ThreadMailbox* box = nullptr;
  {
    const std::lock_guard lock(HandOffMutex());
    box = FoundMailboxOf(thread);
    Mailboxes().erase(thread);
  }
  delete box;
}

// Posts to the mailbox of `context`'s thread, making it on the first post.
// A new mailbox is moved to its thread outside the lock, since the move
// sends it an event, which it reads under the lock.
void PostParcel(QObject& context, std::function<void()> work, std::shared_ptr<Waiter> waiter) {
  QThread* thread = context.thread();
  Parcel parcel{QPointer<QObject>(&context), std::move(work), std::move(waiter)};
  std::unique_lock lock(HandOffMutex());
  if (ThreadMailbox* box = FoundMailboxOf(thread)) {
    box->Post(std::move(parcel));
    return;
  }
  lock.unlock();
  auto made = std::make_unique<ThreadMailbox>();
  made->moveToThread(thread);
  lock.lock();
  ThreadMailbox* box = FoundMailboxOf(thread);  // another thread may have made one meanwhile
  if (box == nullptr) {
    box = made.release();
    Mailboxes().emplace(thread, box);
    QObject::connect(thread, &QObject::destroyed, [thread] { ForgetMailboxOf(thread); });
  }
  box->Post(std::move(parcel));
}

}  // namespace

void HandOver() { const std::lock_guard lock(HandOffMutex()); }

void SeeHandedOver() { const std::lock_guard lock(HandOffMutex()); }

void StartOnPool(QThreadPool& pool, std::function<void()> work) {
  // Made before the hand-over, so that the pool thread reads nothing that
  // this thread wrote after it.
  std::function<void()> task = [work = std::move(work)]() mutable {
    SeeHandedOver();
    {
      // Its captures go before the hand-over too.
      const std::function<void()> run = std::move(work);
      run();
    }
    HandOver();
  };
  HandOver();
  pool.start(std::move(task));
}

void WaitForPool(QThreadPool& pool) {
  pool.waitForDone();
  SeeHandedOver();
}

void PostTo(QObject& context, std::function<void()> work) { PostParcel(context, std::move(work), nullptr); }

void RunOnAndWait(QObject& context, std::function<void()> work) {
  if (QThread::currentThread() == context.thread()) {
    work();
    return;
  }
  auto waiter = std::make_shared<Waiter>();
  PostParcel(context, std::move(work), waiter);
  waiter->Wait();
}

}  // namespace vorn
