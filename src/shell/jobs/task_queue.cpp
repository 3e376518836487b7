#include "shell/jobs/task_queue.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <algorithm>
#include <exception>

#include "shell/jobs/thread_handoff.h"

namespace vorn {

TaskQueue::TaskQueue(int parallel, QObject* parent) : QObject(parent), parallel_(std::max(1, parallel)) {}

void TaskQueue::Post(Work work) {
  waiting_.push_back(std::move(work));
  StartWaiting();
}

void TaskQueue::Clear() {
  waiting_.clear();
  // The running tasks' deliveries carry the old generation and are dropped
  // when they arrive; they still count as running until then.
  ++generation_;
}

void TaskQueue::StartWaiting() {
  while (running_ < parallel_ && !waiting_.empty()) {
    Work work = std::move(waiting_.front());
    waiting_.pop_front();
    ++running_;
    QPointer<TaskQueue> queue(this);
    StartOnPool(*QThreadPool::globalInstance(), [queue, generation = generation_, work = std::move(work)] {
      Delivery delivery;
      try {
        delivery = work();
      } catch (const std::exception&) {
        // A task reports its failures in its delivery; one that throws
        // delivers nothing.
      }
      PostTo(*QCoreApplication::instance(), [queue, generation, delivery = std::move(delivery)] {
        if (queue != nullptr) queue->Delivered(generation, delivery);
      });
    });
  }
}

void TaskQueue::Delivered(std::uint64_t generation, const Delivery& delivery) {
  --running_;
  if (generation == generation_ && delivery) delivery();
  StartWaiting();
  if (Pending() == 0) emit drained();
}

}  // namespace vorn
