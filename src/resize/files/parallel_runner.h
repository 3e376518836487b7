// Runs a job over every index 0..count-1 on up to `threads` threads and
// returns how many failed. Each job runs entirely on one thread; results do
// not depend on the number of threads. Jobs start in index order.
#pragma once

#include <atomic>
#include <functional>

namespace vorn {

// `job(i)` returns true when item i succeeded. Once `*stop` is set no
// further job starts; those already running finish.
int RunInParallel(int count, int threads, const std::function<bool(int index)>& job,
                  const std::atomic<bool>* stop = nullptr);

}  // namespace vorn
