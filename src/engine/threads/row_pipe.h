// Rows made on one thread and used on another, in the order they were
// made: the thread making them (a decoder) writes each row straight into
// the pipe and goes on with the next while the pipe's own thread uses the
// earlier ones (a resampler). Rows travel in batches, so the threads meet
// a few hundred times per picture, not once per row; the maker waits only
// when every batch is full, so memory stays a few batches of rows.
//
// Threads: Slot, Commit and Close from the one thread that makes the rows;
// `use` runs on the pipe's thread, one row at a time.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace vorn {

class RowPipe {
 public:
  RowPipe(std::size_t rowBytes, std::function<void(const std::uint8_t* row)> use);
  ~RowPipe();  // Close, dropping use's exception
  RowPipe(const RowPipe&) = delete;
  RowPipe& operator=(const RowPipe&) = delete;

  // Where the next row goes: rowBytes writable bytes, until Commit.
  std::uint8_t* Slot() { return batches_[filling_].rows.data() + count_ * rowBytes_; }
  // The row at Slot() is complete.
  void Commit();
  // Returns once every committed row has been used; rethrows what `use`
  // threw (the rows after it are not used). The pipe takes no more rows.
  void Close();

 private:
  struct Batch {
    std::vector<std::uint8_t> rows;
    std::size_t count = 0;
  };

  void HandOver();
  void Work();

  std::size_t rowBytes_;
  std::size_t rowsPerBatch_;
  std::function<void(const std::uint8_t*)> use_;
  std::vector<Batch> batches_;
  std::size_t filling_ = 0;  // the batch the maker writes into
  std::size_t count_ = 0;    // rows in it so far
  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t ready_ = 0;  // batches handed over and not yet used, from `using_` on
  std::size_t using_ = 0;
  bool closed_ = false;
  std::exception_ptr failure_;
  std::thread worker_;
};

}  // namespace vorn
