/*
 * Hands out indices from one shared atomic counter to a pool that includes the calling thread, and
 * counts the failures.
 */
#include "resize/files/parallel_runner.h"

#include <algorithm>
#include <thread>
#include <vector>

namespace vorn {

int RunInParallel(int count, int threads, const std::function<bool(int index)>& job, const std::atomic<bool>* stop) {
  std::atomic<int> next{0};
  std::atomic<int> failures{0};
  const auto stopped = [stop] { return stop != nullptr && stop->load(); };
  auto worker = [&] {
    for (int i = next++; i < count && !stopped(); i = next++) {
      if (!job(i)) ++failures;
    }
  };
  // Three items with 8 threads use 3 workers; zero items still give one, which runs no job.
  const int workers = std::clamp(threads, 1, std::max(count, 1));
  std::vector<std::thread> pool;
  for (int t = 1; t < workers; ++t) pool.emplace_back(worker);
  worker();
  for (auto& thread : pool) thread.join();
  return failures.load();
}

}  // namespace vorn
