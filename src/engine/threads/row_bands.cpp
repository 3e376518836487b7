#include "engine/threads/row_bands.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/rows/kernel_rows.h"
#include "engine/threads/engine_threads.h"
#include "engine/threads/helper_threads.h"

namespace vorn {
namespace {

// Below this much work a second thread does not pay for its start-up.
constexpr long long kMinBytesPerThread = 256 * 1024;

// Rows are dealt out in lanes, one per thread, each a run of neighbouring
// rows. A lane's own thread takes pieces from its front, in order, so work
// that holds the rows it formed for the piece before (the fused passes, the
// integer area rows) never forms them twice. A thread whose lane is done
// takes half of what is left of another's from its back, at most a band:
// such a take forms again the rows it shares with its neighbours. Pieces
// shrink towards a lane's end (a quarter of what is left, down to an eighth
// of a band), so no thread is left waiting for another's last long piece,
// while early pieces stay long enough that rows of little work are not
// outweighed by handing them out.
struct RowRange {
  int first = 0, end = 0;
  bool Empty() const { return first >= end; }
};

class RowLane {
 public:
  void Assign(int front, int back) { ends_.store(Pack(front, back)); }

  RowRange TakeFront(int pieceRows, int bandRows) {
    return Take([pieceRows, bandRows](int front, int back) {
      const int rows = std::clamp((back - front) / 4, pieceRows, bandRows);
      return RowRange{front, std::min(back, front + rows)};
    });
  }
  RowRange TakeBack(int pieceRows, int bandRows) {
    return Take([pieceRows, bandRows](int front, int back) {
      const int rows = std::clamp((back - front) / 2, pieceRows, bandRows);
      return RowRange{std::max(front, back - rows), back};
    });
  }

 private:
  static std::uint64_t Pack(int front, int back) {
    return static_cast<std::uint32_t>(front) | static_cast<std::uint64_t>(static_cast<std::uint32_t>(back)) << 32;
  }
  // Takes the range `choose` picks from the lane's ends, one end of it
  // an end of the lane; empty when none is left.
  template <typename Choose>
  RowRange Take(Choose choose) {
    std::uint64_t ends = ends_.load();
    for (;;) {
      const auto front = static_cast<int>(ends & 0xFFFFFFFFu), back = static_cast<int>(ends >> 32);
      if (front >= back) return {};
      const RowRange taken = choose(front, back);
      const std::uint64_t next = taken.first == front ? Pack(taken.end, back) : Pack(front, taken.first);
      if (ends_.compare_exchange_weak(ends, next)) return taken;
    }
  }

  std::atomic<std::uint64_t> ends_{0};
};

class BandQueue {
 public:
  BandQueue(int rows, int bandRows, int lanes, const RowBandWork& work)
      : bandRows_(bandRows),
        pieceRows_(std::max(1, bandRows / kPiecesPerBand)),
        lanes_(static_cast<size_t>(lanes)),
        work_(work) {
    for (int l = 0; l < lanes; ++l) {
      lanes_[static_cast<size_t>(l)].Assign(static_cast<int>(static_cast<long long>(rows) * l / lanes),
                                            static_cast<int>(static_cast<long long>(rows) * (l + 1) / lanes));
    }
  }

  // Works one piece, from lane `lane` while it has rows; true when it did
  // one (false once none are left, or one failed).
  bool WorkOnePiece(int lane) {
    if (failed_.load()) return false;
    const RowRange range = NextRange(lane);
    if (range.Empty()) return false;
    try {
      work_(range.first, range.end);
    } catch (...) {
      std::lock_guard lock(errorMutex_);
      if (!error_) error_ = std::current_exception();
      failed_.store(true);
      return false;
    }
    finished_.fetch_add(range.end - range.first);
    return true;
  }

  int Finished() const { return finished_.load(); }
  void Stop() { failed_.store(true); }
  void RethrowFailure() {
    if (error_) std::rethrow_exception(error_);
  }

 private:
  static constexpr int kPiecesPerBand = 8;

  RowRange NextRange(int lane) {
    const RowRange own = lanes_[static_cast<size_t>(lane)].TakeFront(pieceRows_, bandRows_);
    if (!own.Empty()) return own;
    const int count = static_cast<int>(lanes_.size());
    for (int step = 1; step < count; ++step) {
      const RowRange taken = lanes_[static_cast<size_t>((lane + step) % count)].TakeBack(pieceRows_, bandRows_);
      if (!taken.Empty()) return taken;
    }
    return {};
  }

  const int bandRows_;
  const int pieceRows_;
  std::vector<RowLane> lanes_;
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
        while (queue_.WorkOnePiece(t)) {
        }
        FenceStreamedRows();  // before the job reports done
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

// One thread works row by row, which keeps progress as fine as the plain
// loops', without the band queue: its shared counters cost a locked
// instruction per piece, and each waits for the streamed stores before it.
void RunRowsAlone(int rows, const RowBandWork& work, const RowsFinished& finished) {
  for (int y = 0; y < rows; ++y) {
    work(y, y + 1);
    finished(y + 1);
  }
  FenceStreamedRows();
}

}  // namespace

int ThreadsForRows(int rows, long long bytesPerRow) {
  const long long total = static_cast<long long>(rows) * std::max(bytesPerRow, 1LL);
  const long long useful = std::max(1LL, total / kMinBytesPerThread);
  return static_cast<int>(std::min<long long>({EngineThreads(), useful, std::max(rows, 1)}));
}

void RunRowBands(int rows, int threads, const RowBandWork& work, const RowsFinished& finished, int bandsPerThread) {
  if (rows <= 0) return;
  threads = std::clamp(threads, 1, rows);
  if (threads == 1) {
    RunRowsAlone(rows, work, finished);
    return;
  }
  // Several bands per thread even out rows of unequal cost.
  const int bandRows = std::max(1, rows / (threads * std::max(bandsPerThread, 1)));
  BandQueue queue(rows, bandRows, threads, work);
  {
    Helpers helpers(queue);
    helpers.Start(threads - 1);
    while (queue.WorkOnePiece(0)) finished(queue.Finished());
    helpers.Finish();
  }
  FenceStreamedRows();  // the calling thread's rows, before its caller hands them on
  queue.RethrowFailure();
  finished(rows);
}

}  // namespace vorn
