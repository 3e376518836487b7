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

TSafeFileWriter::TSafeFileWriter(const std::string& target) : target_(target), finalPath_(ResolveLinks(target)) {
  struct stat info {};
  if (stat(finalPath_.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) throw EIOFileError(EIOFileError::TKind::Create, target_, EISDIR);
    // Replacing by rename needs only the folder's write right; refuse what
    // truncating the file in place would have refused.
    if (access(finalPath_.c_str(), W_OK) != 0) throw EIOFileError(EIOFileError::TKind::Create, target_, errno);
    keepMode_ = true;
    mode_ = info.st_mode & 07777;
  }
  OpenTempFile();
}

TSafeFileWriter::~TSafeFileWriter() { Discard(); }

void TSafeFileWriter::OpenTempFile() {
  const std::string folder = FolderOf(finalPath_);
  constexpr int kAttempts = 100;
  int error = EEXIST;
  for (int attempt = 0; attempt < kAttempts && error == EEXIST; ++attempt) {
    tempName_ = folder + "/.vorn-save-" + RandomSuffix() + ".tmp";
    // 0666 so that the umask decides the bits of a new file, as for a
    // plain create.
    const int fd = open(tempName_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      file_ = fdopen(fd, "wb");
      if (file_ != nullptr) return;
      error = errno;
      close(fd);
      unlink(tempName_.c_str());
      break;
    }
    error = errno;
  }
  tempName_.clear();
  throw EIOFileError(EIOFileError::TKind::Create, target_, error);
}

void TSafeFileWriter::Commit() {
  int error = 0;
  errno = 0;
  if (std::fflush(file_) != 0 || std::ferror(file_) != 0) error = errno != 0 ? errno : EIO;
  const int fd = fileno(file_);
  if (error == 0 && keepMode_ && fchmod(fd, mode_) != 0) error = errno;
  if (error == 0 && fsync(fd) != 0) error = errno;
  if (std::fclose(file_) != 0 && error == 0) error = errno;
  file_ = nullptr;
  if (error == 0 && std::rename(tempName_.c_str(), finalPath_.c_str()) != 0) error = errno;
  if (error != 0) {
    Discard();
    throw EIOFileError(EIOFileError::TKind::Write, target_, error);
  }
  tempName_.clear();
}

void TSafeFileWriter::Discard() {
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (!tempName_.empty()) {
    unlink(tempName_.c_str());
    tempName_.clear();
  }
}

}  // namespace vorn
