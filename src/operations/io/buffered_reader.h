// BufferedReader: byte-at-a-time reading of a IOInput for run-length
// decoders, through a block buffer so that each byte costs no stdio call.
//
// Reads from the input's position at construction up to `end` and never
// beyond it (nor beyond the file); a read that finds too few bytes returns
// false, which decoders report as truncated data. Borrows the input; one
// thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "operations/io/io_input.h"

namespace vorn {

class BufferedReader {
 public:
  BufferedReader(IOInput& input, std::int64_t end);

  bool Byte(std::uint8_t& value) {
    if (next_ == filled_ && !Refill()) return false;
    value = buffer_[next_++];
    return true;
  }
  bool Bytes(std::uint8_t* data, std::size_t length);

 private:
  bool Refill();

  IOInput& input_;
  std::int64_t unread_;  // bytes of the range not yet in the buffer
  std::vector<std::uint8_t> buffer_;
  std::size_t next_ = 0;
  std::size_t filled_ = 0;
};

}  // namespace vorn
