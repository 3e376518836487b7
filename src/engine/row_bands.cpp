#include "engine/row_bands.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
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

// Bands are dealt out in lanes, one per thread, each a run of neighbouring
// bands: work that holds the rows it formed for the band before (the fused
// passes, the integer area rows) then forms them again only where a thread
// moves to another lane. A thread whose lane is done takes bands from the
// far end of the others, so no thread idles while bands are left.
class BandLane {
 public:
  void Assign(int front, int back) { ends_.store(Pack(front, back)); }

  // The lane's next band from its front (its own thread) or its back (a
  // thread whose lane is done), or -1 when none is left.
  int TakeFront() { return Take(true); }
  int TakeBack() { return Take(false); }

 private:
  static std::uint64_t Pack(int front, int back) {
    return static_cast<std::uint32_t>(front) | static_cast<std::uint64_t>(static_cast<std::uint32_t>(back)) << 32;
  }
  int Take(bool fromFront) {
    std::uint64_t ends = ends_.load();
    for (;;) {
      const auto front = static_cast<int>(ends & 0xFFFFFFFFu), back = static_cast<int>(ends >> 32);
      if (front >= back) return -1;
      const std::uint64_t next = fromFront ? Pack(front + 1, back) : Pack(front, back - 1);
      if (ends_.compare_exchange_weak(ends, next)) return fromFront ? front : back - 1;
    }
  }

  std::atomic<std::uint64_t> ends_{0};
};

class BandQueue {
 public:
  BandQueue(int rows, int bandRows, int lanes, const RowBandWork& work)
      : rows_(rows), bandRows_(bandRows), lanes_(static_cast<size_t>(lanes)), work_(work) {
    const int bands = (rows + bandRows - 1) / bandRows;
    for (int l = 0; l < lanes; ++l) lanes_[static_cast<size_t>(l)].Assign(bands * l / lanes, bands * (l + 1) / lanes);
  }

  // Works one band, from lane `lane` while it has any; true when it did one
  // (false once none are left, or one failed).
  bool WorkOneBand(int lane) {
    if (failed_.load()) return false;
    const int band = NextBand(lane);
    if (band < 0) return false;
    const int first = band * bandRows_;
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
  int NextBand(int lane) {
    const int own = lanes_[static_cast<size_t>(lane)].TakeFront();
    if (own >= 0) return own;
    const int count = static_cast<int>(lanes_.size());
    for (int step = 1; step < count; ++step) {
      const int band = lanes_[static_cast<size_t>((lane + step) % count)].TakeBack();
      if (band >= 0) return band;
    }
    return -1;
  }

  const int rows_;
  const int bandRows_;
  std::vector<BandLane> lanes_;
  const RowBandWork& work_;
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
  // Helper t works lane t; the calling thread works lane 0.
  void Start(int count) {
    for (int t = 1; t <= count; ++t) {
      jobs_.push_back(std::make_unique<HelperJob>([this, t] {
        while (queue_.WorkOneBand(t)) {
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
  BandQueue queue(rows, bandRows, threads, work);
  {
    Helpers helpers(queue);
    helpers.Start(threads - 1);
    while (queue.WorkOneBand(0)) finished(queue.Finished());
    helpers.Finish();
  }
  queue.RethrowFailure();
  finished(rows);
}

}  // namespace vorn
