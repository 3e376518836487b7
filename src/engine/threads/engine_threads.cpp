#include "engine/threads/engine_threads.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace vorn {
namespace {

std::atomic<int> requestedThreads{0};

}  // namespace

void SetEngineThreads(int threads) { requestedThreads.store(std::max(threads, 0)); }

int EngineThreads() {
  const int requested = requestedThreads.load();
  if (requested > 0) return requested;
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

}  // namespace vorn
