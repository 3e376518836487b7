/*
 * Serves bytes from a block buffer that Refill reloads once next_ has caught up with filled_, so
 * unread bytes are never overwritten.
 */
#include "operations/io/buffered_reader.h"

#include <algorithm>
#include <cstring>

namespace vorn {
namespace {

constexpr std::size_t kBlockBytes = 64 * 1024;

}  // namespace

BufferedReader::BufferedReader(IOInput& input, std::int64_t end)
    : input_(input), unread_(std::max<std::int64_t>(0, std::min(end, input.Size()) - input.Position())) {}

bool BufferedReader::Refill() {
  if (unread_ <= 0) return false;
  buffer_.resize(kBlockBytes);
  const std::size_t wanted = static_cast<std::size_t>(std::min<std::int64_t>(unread_, kBlockBytes));
  filled_ = input_.Read(buffer_.data(), wanted);
  next_ = 0;
  // A short read ends the range for good, so later calls fail without asking the input again.
  unread_ = filled_ == wanted ? unread_ - static_cast<std::int64_t>(filled_) : 0;
  return filled_ > 0;
}

bool BufferedReader::Bytes(std::uint8_t* data, std::size_t length) {
  while (length > 0) {
    // On failure, the bytes copied so far stay in the caller's buffer and count as consumed.
    if (next_ == filled_ && !Refill()) return false;
    const std::size_t count = std::min(length, filled_ - next_);
    std::memcpy(data, buffer_.data() + next_, count);
    next_ += count;
    data += count;
    length -= count;
  }
  return true;
}

}  // namespace vorn
