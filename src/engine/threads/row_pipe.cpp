#include "engine/threads/row_pipe.h"

#include <algorithm>
#include <utility>

namespace vorn {
namespace {

// Batches of about this many bytes: large enough that handing one over is
// rare, small enough that the rows are still in the cache when used.
constexpr std::size_t kBatchBytes = 256 * 1024;
constexpr std::size_t kBatches = 4;

}  // namespace

RowPipe::RowPipe(std::size_t rowBytes, std::function<void(const std::uint8_t* row)> use)
    : rowBytes_(std::max<std::size_t>(rowBytes, 1)),
      rowsPerBatch_(std::max<std::size_t>(kBatchBytes / rowBytes_, 1)),
      use_(std::move(use)),
      batches_(kBatches) {
  for (Batch& batch : batches_) batch.rows.resize(rowsPerBatch_ * rowBytes_);
  worker_ = std::thread([this] { Work(); });
}

RowPipe::~RowPipe() {
  try {
    Close();
  } catch (...) {
  }
}

void RowPipe::Commit() {
  if (++count_ == rowsPerBatch_) HandOver();
}

void RowPipe::HandOver() {
  std::unique_lock lock(mutex_);
  batches_[filling_].count = count_;
  ++ready_;
  changed_.notify_all();
  filling_ = (filling_ + 1) % kBatches;
  count_ = 0;
  // The next batch is free once fewer than all of them wait to be used.
  changed_.wait(lock, [this] { return ready_ < kBatches; });
}

void RowPipe::Close() {
  if (!worker_.joinable()) return;
  if (count_ > 0) {
    std::lock_guard lock(mutex_);
    batches_[filling_].count = count_;
    ++ready_;
    count_ = 0;
  }
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    changed_.notify_all();
  }
  worker_.join();
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

void RowPipe::Work() {
  for (;;) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return ready_ > 0 || closed_; });
    if (ready_ == 0) return;
    Batch& batch = batches_[using_];
    lock.unlock();
    if (!failure_) {
      try {
        for (std::size_t i = 0; i < batch.count; ++i) use_(batch.rows.data() + i * rowBytes_);
      } catch (...) {
        failure_ = std::current_exception();
      }
    }
    lock.lock();
    using_ = (using_ + 1) % kBatches;
    --ready_;
    changed_.notify_all();
  }
}

}  // namespace vorn
