#include "engine/threads/helper_threads.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/threads/engine_threads.h"

namespace vorn {

struct HelperJob::State {
  enum class Status { Queued, Running, Done };
  std::function<void()> job;
  std::atomic<Status> status = Status::Queued;
  std::exception_ptr error;

  void Run() {
    try {
      job();
    } catch (...) {
      error = std::current_exception();
    }
  }
};

namespace {

using State = HelperJob::State;

// Passes come in quick succession (a resample's setup, its bands, the next
// resample of a batch), and a thread woken from sleep takes longer to start
// than a short pass takes: helpers and waiting callers poll this long before
// they sleep.
constexpr auto kPollBeforeSleeping = std::chrono::microseconds(50);

template <typename Ready>
bool PollFor(Ready ready) {
  const auto until = std::chrono::steady_clock::now() + kPollBeforeSleeping;
  for (int round = 0;; ++round) {
    if (ready()) return true;
    if (round % 64 == 0 && std::chrono::steady_clock::now() > until) return false;
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
  }
}

// The helpers live as long as the process: they are never joined, and the
// pool is never destroyed, so no exit path waits on one or frees a mutex
// one is still blocked on.
class HelperPool {
 public:
  static HelperPool& Instance() {
    static HelperPool* pool = new HelperPool();
    return *pool;
  }

  // False when no helper is free and none could be started.
  bool Submit(const std::shared_ptr<State>& state) {
    std::unique_lock lock(mutex_);
    if (idle_ <= static_cast<int>(queue_.size()) && !StartHelper()) return false;
    queue_.push_back(state);
    queued_.store(static_cast<int>(queue_.size()));
    lock.unlock();
    work_.notify_one();
    return true;
  }

  // Takes the job back if no helper has started it: true, and the caller
  // runs it. Else waits until the helper is done with it.
  bool TakeBackOrWait(const std::shared_ptr<State>& state) {
    std::unique_lock lock(mutex_);
    if (state->status == State::Status::Queued) {
      std::erase(queue_, state);
      queued_.store(static_cast<int>(queue_.size()));
      state->status = State::Status::Running;
      return true;
    }
    lock.unlock();
    if (PollFor([&] { return state->status == State::Status::Done; })) return false;
    lock.lock();
    done_.wait(lock, [&] { return state->status == State::Status::Done; });
    return false;
  }

 private:
  HelperPool() = default;

  bool StartHelper() {
    try {
      std::thread([this] { Serve(); }).detach();
      ++idle_;
      return true;
    } catch (const std::system_error&) {
      return false;
    }
  }

  void Serve() {
    std::unique_lock lock(mutex_);
    for (;;) {
      if (queue_.empty()) {
        lock.unlock();
        PollFor([this] { return queued_.load() > 0; });
        lock.lock();
      }
      work_.wait(lock, [this] { return !queue_.empty(); });
      std::shared_ptr<State> state = std::move(queue_.front());
      queue_.pop_front();
      queued_.store(static_cast<int>(queue_.size()));
      state->status = State::Status::Running;
      --idle_;
      lock.unlock();
      state->Run();
      lock.lock();
      state->status = State::Status::Done;
      ++idle_;
      done_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable work_, done_;
  std::deque<std::shared_ptr<State>> queue_;
  std::atomic<int> queued_{0};  // queue_.size(), for polling without the lock
  int idle_ = 0;                // helpers waiting for work, including those about to take queued jobs
};

}  // namespace

HelperJob::HelperJob(std::function<void()> job) : state_(std::make_shared<State>()) {
  state_->job = std::move(job);
  submitted_ = HelperPool::Instance().Submit(state_);
}

HelperJob::~HelperJob() {
  try {
    Finish();
  } catch (...) {
  }
}

void HelperJob::Finish() {
  if (!state_) return;
  const std::shared_ptr<State> state = std::exchange(state_, nullptr);
  // A job no helper took (or could take) runs here.
  if (!submitted_ || HelperPool::Instance().TakeBackOrWait(state)) state->Run();
  if (state->error) std::rethrow_exception(state->error);
}

bool SideBySidePays(long long entries) {
  constexpr long long kLeastEntries = 2048;
  return entries >= kLeastEntries && EngineThreads() > 1;
}

void RunSideBySide(bool together, const std::function<void()>& first, const std::function<void()>& second) {
  if (!together) {
    first();
    second();
    return;
  }
  HelperJob helper(second);
  std::exception_ptr error;
  try {
    first();
  } catch (...) {
    error = std::current_exception();
  }
  try {
    helper.Finish();
  } catch (...) {
    if (!error) error = std::current_exception();
  }
  if (error) std::rethrow_exception(error);
}

}  // namespace vorn
