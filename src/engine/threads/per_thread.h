// One object per thread for work split into bands: a thread working one
// band after another (one row at a time when it works alone, so progress
// stays fine) keeps its caches and buffers from band to band instead of
// building them again for every band.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace vorn {

template <typename T>
class PerThread {
 public:
  explicit PerThread(std::function<std::unique_ptr<T>()> make) : make_(std::move(make)) {}

  // The calling thread's object, made on its first call. Safe from any
  // thread; the object itself is only ever used by its thread.
  T& Mine() {
    std::lock_guard lock(mutex_);
    std::unique_ptr<T>& object = objects_[std::this_thread::get_id()];
    if (!object) object = make_();
    return *object;
  }

 private:
  std::function<std::unique_ptr<T>()> make_;
  std::mutex mutex_;
  std::map<std::thread::id, std::unique_ptr<T>> objects_;
};

}  // namespace vorn
