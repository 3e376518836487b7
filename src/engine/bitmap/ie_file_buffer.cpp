/*
 * Keeps pixel bytes in an exclusively created temporary file and lends out heap copies of byte
 * ranges as views. Create opens and sizes the file, Map copies a range in, Unmap copies it back
 * and frees it, and Close drops whatever views remain along with the file. Transfers are
 * positional, so calls share no file position.
 */
#include "engine/bitmap/ie_file_buffer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "engine/bitmap/engine_settings.h"

namespace vorn {
namespace {

// Names are "IMG-" + eight upper-case hex digits of a number below 2^31 - 1.
std::string RandomTempName(const std::string& folder) {
  // One generator per thread, seeded on first use, so drawing a name needs no lock.
  static thread_local std::mt19937 generator{std::random_device{}()};
  std::uniform_int_distribution<std::uint32_t> pick(0, 0x7FFFFFFE - 1);
  char name[32];
  std::snprintf(name, sizeof name, "IMG-%08X.tmp", pick(generator));
  return folder + name;
}

bool FullRead(int fd, std::int64_t offset, std::uint8_t* data, std::int64_t length) {
  while (length > 0) {
    // May return less than asked: if 4096 bytes are wanted and 1000 arrive, the next turn asks for
    // 3096 at offset + 1000.
    const ssize_t got = ::pread(fd, data, static_cast<size_t>(length), offset);
    if (got < 0 && errno == EINTR) continue;
    // Zero means end of file; failing here also keeps the loop from spinning forever.
    if (got <= 0) return false;
    data += got;
    offset += got;
    length -= got;
  }
  return true;
}

bool FullWrite(int fd, std::int64_t offset, const std::uint8_t* data, std::int64_t length) {
  while (length > 0) {
    const ssize_t put = ::pwrite(fd, data, static_cast<size_t>(length), offset);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    data += put;
    offset += put;
    length -= put;
  }
  return true;
}

}  // namespace

std::string TempFileFolder() {
  std::string folder = EngineTempFolder();
  if (folder.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    folder = (tmp && *tmp) ? tmp : "/tmp";
  }
  // back() needs a non-empty string, which the /tmp fallback guarantees.
  if (folder.back() != '/') folder += '/';
  return folder;
}

TIEFileBuffer::~TIEFileBuffer() { Close(); }

bool TIEFileBuffer::Create(const std::string& folder, std::int64_t size) {
  Close();
  std::string dir = folder.empty() ? TempFileFolder() : folder;
  if (dir.back() != '/') dir += '/';
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const std::string name = RandomTempName(dir);
    // O_EXCL makes an existing name fail with EEXIST instead of opening a file that belongs to
    // someone else.
    const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) continue;  // draw another name
    if (fd < 0) return false;
    if (::ftruncate(fd, size) != 0) {
      ::close(fd);
      ::unlink(name.c_str());
      return false;
    }
    // Members are set only after success, so a failed Create leaves the closed state that Close
    // set up.
    fd_ = fd;
    fileName_ = name;
    size_ = size;
    return true;
  }
  return false;
}

void TIEFileBuffer::Close() {
  views_.clear();
  if (fd_ >= 0) {
    ::close(fd_);
    ::unlink(fileName_.c_str());
  }
  fd_ = -1;
  fileName_.clear();
  size_ = 0;
}

TIEFileBuffer::View* TIEFileBuffer::Map(std::int64_t offset, std::int32_t length, std::uint8_t access) {
  // List elements keep their address while others come and go, so the returned pointer holds until
  // this view is unmapped or Close runs.
  View& view = views_.emplace_back();
  view.offset = offset;
  view.length = length;
  view.access = access;
  view.block = std::make_unique<std::uint8_t[]>(static_cast<size_t>(length));
  // Without the read bit the block stays zero-filled, as make_unique left it.
  if ((access & 1) != 0) FullRead(fd_, offset, view.block.get(), length);
  return &view;
}

void TIEFileBuffer::Unmap(View* view) {
  if (view == nullptr) return;
  if ((view->access & 2) != 0 && fd_ >= 0) FullWrite(fd_, view->offset, view->block.get(), view->length);
  // Matched by address, since two views may cover the same range.
  views_.remove_if([view](const View& v) { return &v == view; });
}

bool TIEFileBuffer::ReadAt(std::int64_t offset, void* data, std::int64_t length) const {
  return fd_ >= 0 && FullRead(fd_, offset, static_cast<std::uint8_t*>(data), length);
}

bool TIEFileBuffer::WriteAt(std::int64_t offset, const void* data, std::int64_t length) const {
  return fd_ >= 0 && FullWrite(fd_, offset, static_cast<const std::uint8_t*>(data), length);
}

}  // namespace vorn
