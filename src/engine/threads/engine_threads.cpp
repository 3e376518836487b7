#include "engine/threads/engine_threads.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace vorn {
namespace {

std::atomic<int> requestedThreads{0};

// The cores this process may run on (taskset, a container's CPU set), not
// every core of the machine: threads beyond those only take turns.
int UsableCores() {
  cpu_set_t cores;
  CPU_ZERO(&cores);
  if (sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_COUNT(&cores) > 0) return CPU_COUNT(&cores);
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

}  // namespace

void SetEngineThreads(int threads) { requestedThreads.store(std::max(threads, 0)); }

int EngineThreads() {
  const int requested = requestedThreads.load();
  if (requested > 0) return requested;
  return UsableCores();
}

}  // namespace vorn
