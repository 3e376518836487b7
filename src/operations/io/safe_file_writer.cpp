#include "operations/io/safe_file_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <random>

#include "operations/io/io_error.h"

namespace vorn {
namespace {

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The file a save really replaces: the target of a symbolic link, else the
// name itself.
std::string ResolveLinks(const std::string& target) {
  struct stat info {};
  if (lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return target;
  char resolved[PATH_MAX];
  if (realpath(target.c_str(), resolved) == nullptr) return target;
  return resolved;
}

std::string RandomSuffix() {
  thread_local std::mt19937 generator{std::random_device{}()};
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string suffix(8, '0');
  for (char& c : suffix) c = kDigits[generator() & 15];
  return suffix;
}

}  // namespace

SafeFileWriter::SafeFileWriter(const std::string& target) : target_(target), finalPath_(ResolveLinks(target)) {
  struct stat info {};
  if (stat(finalPath_.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) throw EIOFileError(EIOFileError::ErrorKind::Create, target_, EISDIR);
    // Replacing by rename needs only the folder's write right; refuse what
    // truncating the file in place would have refused.
    if (access(finalPath_.c_str(), W_OK) != 0) throw EIOFileError(EIOFileError::ErrorKind::Create, target_, errno);
    keepMode_ = true;
    mode_ = info.st_mode & 07777;
  }
  OpenTempFile();
}

SafeFileWriter::~SafeFileWriter() { Discard(); }

void SafeFileWriter::OpenTempFile() {
  const std::string folder = FolderOf(finalPath_);
  constexpr int kAttempts = 100;
  int error = EEXIST;
  for (int attempt = 0; attempt < kAttempts && error == EEXIST; ++attempt) {
    tempName_ = folder + "/.vorn-save-" + RandomSuffix() + ".tmp";
    // 0666 so that the umask decides the bits of a new file, as for a
    // plain create.
    fd_ = open(tempName_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
      OpenStream();
      if (file_ != nullptr) return;
      error = errno;
      close(fd_);
      fd_ = -1;
      unlink(tempName_.c_str());
      break;
    }
    error = errno;
  }
  tempName_.clear();
  throw EIOFileError(EIOFileError::ErrorKind::Create, target_, error);
}

void SafeFileWriter::OpenStream() {
  const cookie_io_functions_t functions{nullptr, WriteToFile, SeekInFile, nullptr};
  file_ = fopencookie(this, "w", functions);
}

// Closes the stream, then the descriptor it wrote through; 0 or the first
// error.
int SafeFileWriter::CloseStream() {
  int error = 0;
  if (file_ != nullptr && std::fclose(file_) != 0) error = writeError_ != 0 ? writeError_ : EIO;
  file_ = nullptr;
  if (fd_ >= 0 && close(fd_) != 0 && error == 0) error = errno;
  fd_ = -1;
  return error;
}

// All of `data` or, on failure, what was written before it (stdio then sets
// the stream's error flag); the failure's errno is kept.
ssize_t SafeFileWriter::WriteToFile(void* writer, const char* data, std::size_t size) {
  auto* self = static_cast<SafeFileWriter*>(writer);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t written = write(self->fd_, data + done, size - done);
    if (written > 0) {
      done += static_cast<std::size_t>(written);
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else {
      if (self->writeError_ == 0) self->writeError_ = written < 0 ? errno : EIO;
      break;
    }
  }
  return static_cast<ssize_t>(done);
}

int SafeFileWriter::SeekInFile(void* writer, off64_t* offset, int whence) {
  const auto* self = static_cast<SafeFileWriter*>(writer);
  const off_t position = lseek(self->fd_, static_cast<off_t>(*offset), whence);
  if (position < 0) return -1;
  *offset = position;
  return 0;
}

void SafeFileWriter::Commit() {
  int error = 0;
  if (std::fflush(file_) != 0 || std::ferror(file_) != 0) error = writeError_ != 0 ? writeError_ : EIO;
  if (error == 0 && keepMode_ && fchmod(fd_, mode_) != 0) error = errno;
  if (error == 0 && fsync(fd_) != 0) error = errno;
  const int closeError = CloseStream();
  if (error == 0) error = closeError;
  if (error == 0 && std::rename(tempName_.c_str(), finalPath_.c_str()) != 0) error = errno;
  if (error != 0) {
    Discard();
    throw EIOFileError(EIOFileError::ErrorKind::Write, target_, error);
  }
  tempName_.clear();
}

void SafeFileWriter::Discard() {
  CloseStream();
  if (!tempName_.empty()) {
    unlink(tempName_.c_str());
    tempName_.clear();
  }
}

}  // namespace vorn
