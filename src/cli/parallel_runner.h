// Runs a job over every index 0..count-1 on up to `threads` threads and
// returns how many failed. Each job runs entirely on one thread; results do
// not depend on the number of threads.
#pragma once

#include <functional>

namespace vorn::cli {

// `job(i)` returns true when item i succeeded.
int RunInParallel(int count, int threads, const std::function<bool(int index)>& job);

}  // namespace vorn::cli
