#include "engine/row_bands.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/engine_threads.h"
#include "engine/helper_threads.h"

namespace vorn {
namespace {

// Below this much work a second thread does not pay for its start-up.
constexpr long long kMinBytesPerThread = 256 * 1024;

class BandQueue {
 public:
  BandQueue(int rows, int bandRows, const RowBandWork& work) : rows_(rows), bandRows_(bandRows), work_(work) {}

  // Works bands until none are left (or one failed); true when it did one.
  bool WorkOneBand() {
    if (failed_.load()) return false;
    const int first = next_.fetch_add(bandRows_);
    if (first >= rows_) return false;
    const int end = std::min(first + bandRows_, rows_);
    try {
      work_(first, end);
    } catch (...) {
      std::lock_guard lock(errorMutex_);
      if (!error_) error_ = std::current_exception();
      failed_.store(true);
      return false;
    }
    finished_.fetch_add(end - first);
    return true;
  }

  int Finished() const { return finished_.load(); }
  void Stop() { failed_.store(true); }
  void RethrowFailure() {
    if (error_) std::rethrow_exception(error_);
  }

 private:
  const int rows_;
  const int bandRows_;
  const RowBandWork& work_;
  std::atomic<int> next_{0};
  std::atomic<int> finished_{0};
  std::atomic<bool> failed_{false};
  std::mutex errorMutex_;
  std::exception_ptr error_;
};

// Finishes the helpers' jobs however the calling thread leaves, so that a
// throwing progress callback cannot leave helpers working on the caller's
// rows.
class Helpers {
 public:
  explicit Helpers(BandQueue& queue) : queue_(queue) {}
  ~Helpers() {
    queue_.Stop();
    jobs_.clear();
  }
  void Start(int count) {
    for (int t = 0; t < count; ++t) {
      jobs_.push_back(std::make_unique<HelperJob>([this] {
        while (queue_.WorkOneBand()) {
        }
      }));
    }
  }
  void Finish() {
    for (const std::unique_ptr<HelperJob>& job : jobs_) job->Finish();
  }

 private:
  BandQueue& queue_;
  std::vector<std::unique_ptr<HelperJob>> jobs_;
};

}  // namespace

int ThreadsForRows(int rows, long long bytesPerRow) {
  const long long total = static_cast<long long>(rows) * std::max(bytesPerRow, 1LL);
  const long long useful = std::max(1LL, total / kMinBytesPerThread);
  return static_cast<int>(std::min<long long>({EngineThreads(), useful, std::max(rows, 1)}));
}

void RunRowBands(int rows, int threads, const RowBandWork& work, const RowsFinished& finished, int bandsPerThread) {
  if (rows <= 0) return;
  threads = std::clamp(threads, 1, rows);
  // Several bands per thread even out rows of unequal cost; one row per band
  // on a single thread keeps progress as fine as the plain loops'.
  const int bandRows = threads == 1 ? 1 : std::max(1, rows / (threads * std::max(bandsPerThread, 1)));
  BandQueue queue(rows, bandRows, work);
  {
    Helpers helpers(queue);
    helpers.Start(threads - 1);
    while (queue.WorkOneBand()) finished(queue.Finished());
    helpers.Finish();
  }
  queue.RethrowFailure();
  finished(rows);
}

}  // namespace vorn
