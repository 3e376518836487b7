// TaskQueue: small pieces of background work that the interface asks for
// and may drop, such as thumbnails. Unlike a BackgroundJob it takes no
// command lock and shows no window: the user goes on working meanwhile.
//
// At most `parallel` tasks run at once, on the global thread pool, in the
// order they were posted. A task's work runs on a pool thread and returns
// the delivery, which runs on the user-interface thread. Clear() drops the waiting
// tasks, and the deliveries of those still running are dropped too, so a
// result never reaches a view that has moved on; the queue never waits for
// them, nor does its destruction.
//
// User-interface thread only (but for the work itself).
#pragma once

#include <QObject>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

namespace vorn {

class TaskQueue : public QObject {
  Q_OBJECT

 public:
  using Delivery = std::function<void()>;
  using Work = std::function<Delivery()>;

  explicit TaskQueue(int parallel, QObject* parent = nullptr);

  void Post(Work work);
  void Clear();
  // Tasks posted and not yet delivered (or dropped).
  int Pending() const { return static_cast<int>(waiting_.size()) + running_; }

 signals:
  // Every task posted before has been delivered or dropped.
  void drained();

 private:
  void StartWaiting();
  void Delivered(std::uint64_t generation, const Delivery& delivery);

  int parallel_;
  int running_ = 0;
  std::uint64_t generation_ = 0;
  std::deque<Work> waiting_;
};

}  // namespace vorn
