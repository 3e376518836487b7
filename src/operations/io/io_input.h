// IOInput: a file opened for reading by TImageIO and handed to a reader.
//
// Owns the stream and closes it. Reads never go past the end of the file:
// short reads return what was there, so a reader can tell truncation from
// data. One thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace vorn {

class IOInput {
 public:
  // Throws EIOFileError (Open) with the system's reason.
  explicit IOInput(const std::string& fileName);
  ~IOInput();
  IOInput(const IOInput&) = delete;
  IOInput& operator=(const IOInput&) = delete;

  std::int64_t Size() const { return size_; }
  std::int64_t Position() const;
  std::int64_t Remaining() const { return Size() - Position(); }
  // False when `position` lies outside [0, Size()].
  bool Seek(std::int64_t position);
  // Bytes actually read (fewer at the end of the file).
  std::size_t Read(void* data, std::size_t length);
  bool ReadExact(void* data, std::size_t length) { return Read(data, length) == length; }
  // From the current position to the end.
  std::vector<std::uint8_t> ReadRest();

  // For libraries that read a stdio stream themselves (libjpeg, libpng).
  std::FILE* Handle() const { return file_; }

 private:
  std::FILE* file_ = nullptr;
  std::int64_t size_ = 0;
};

}  // namespace vorn
