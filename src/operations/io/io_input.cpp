/*
 * Opens a file for binary reading and takes its size once; Seek and Remaining, and through it
 * ReadRest, work from that stored size.
 */
#include "operations/io/io_input.h"

#include <sys/stat.h>

#include <cerrno>

#include "operations/io/io_error.h"

namespace vorn {

IOInput::IOInput(const std::string& fileName) {
  file_ = std::fopen(fileName.c_str(), "rb");
  if (file_ == nullptr) throw EIOFileError(EIOFileError::ErrorKind::Open, fileName, errno);
  struct stat info {};
  if (fstat(fileno(file_), &info) != 0 || S_ISDIR(info.st_mode)) {
    // A failed fstat leaves info zeroed, so S_ISDIR is false and errno is used. It is copied
    // before fclose, which may overwrite it.
    const int error = S_ISDIR(info.st_mode) ? EISDIR : errno;
    // The destructor does not run when a constructor throws, so the stream is closed here.
    std::fclose(file_);
    throw EIOFileError(EIOFileError::ErrorKind::Open, fileName, error);
  }
  size_ = info.st_size;
}

IOInput::~IOInput() { std::fclose(file_); }

std::int64_t IOInput::Position() const { return ftello(file_); }

bool IOInput::Seek(std::int64_t position) {
  if (position < 0 || position > size_) return false;
  return fseeko(file_, position, SEEK_SET) == 0;
}

std::size_t IOInput::Read(void* data, std::size_t length) { return std::fread(data, 1, length, file_); }

std::vector<std::uint8_t> IOInput::ReadRest() {
  const std::int64_t remaining = Remaining();
  std::vector<std::uint8_t> bytes(remaining > 0 ? static_cast<std::size_t>(remaining) : 0);
  // The second resize trims the buffer when fewer bytes arrive than expected.
  bytes.resize(Read(bytes.data(), bytes.size()));
  return bytes;
}

}  // namespace vorn
