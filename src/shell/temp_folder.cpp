/*
 * Creates one private folder per process under the shared temp root and removes it, along with
 * those of dead processes. A folder's name carries its owner and process id, which the stale sweep
 * parses back to decide what may go. GetTempFolder sweeps once, on its first call, and
 * CleanTempFolder removes the instance's folder at the end. Removal first deletes files by name,
 * then takes down the whole tree. Directory checks look at the entry itself, so a link is never
 * entered.
 */
#include "shell/temp_folder.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <optional>
#include <system_error>

#include "shell/file_error.h"
#include "shell/shell_folders.h"

namespace vorn {

namespace fs = std::filesystem;

namespace {

struct InstanceId {
  uid_t uid;
  pid_t pid;
};

template <typename Number>
std::optional<Number> ParseWhole(std::string_view digits) {
  // The whole text must be a number that fits: empty text, "12x" and an overflowing value all give
  // nullopt.
  Number value{};
  const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (digits.empty() || result.ec != std::errc() || result.ptr != digits.data() + digits.size()) return std::nullopt;
  return value;
}

std::optional<InstanceId> ParseInstanceFolderName(std::string_view name) {
  const auto dash = name.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  const auto uid = ParseWhole<uid_t>(name.substr(0, dash));
  const auto pid = ParseWhole<pid_t>(name.substr(dash + 1));
  // A signed id can parse as negative, as in "1000--5". Zero and negative ids must not reach kill,
  // where they address process groups instead of one process.
  if (!uid || !pid || *pid <= 0) return std::nullopt;
  return InstanceId{*uid, *pid};
}

// Signal 0 delivers nothing and only tests for existence; EPERM means the process exists but may
// not be signalled.
bool IsRunning(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

bool IsTempFileName(std::string name) {
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  return name.find(".bmp") != std::string::npos || name.find(".txt") != std::string::npos;
}

// "name/" would make the system follow a link called "name"; ask about the
// entry itself.
fs::path WithoutTrailingSlash(const fs::path& path) { return path.has_filename() ? path : path.parent_path(); }

bool IsRealDirectory(const fs::path& path) {
  std::error_code error;
  return fs::symlink_status(WithoutTrailingSlash(path), error).type() == fs::file_type::directory;
}

// Owner write and search rights, so that the entries inside can go.
void MakeRemovable(const fs::path& folder) {
  std::error_code error;
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, error);
}

// Works depth first, because a directory can be removed only once it is empty. Callers must have
// ruled out a link, since changing permissions and listing would both follow it.
void RemoveTree(const fs::path& folder) {
  MakeRemovable(folder);
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (IsRealDirectory(it->path())) {
      RemoveTree(it->path());
    } else {
      // A separate error code, so that one entry that cannot be deleted does not end the loop.
      std::error_code ignored;
      fs::remove(it->path(), ignored);
    }
  }
  fs::remove(folder, error);
}

// Compares text only, without resolving links: "/tmp/a" and "/tmp/./a/" count as the same.
bool SamePath(const std::string& a, const std::string& b) {
  return fs::path(WithTrailingSlash(a)).lexically_normal() == fs::path(WithTrailingSlash(b)).lexically_normal();
}

bool IsOwnedByUser(const fs::path& folder) {
  struct stat info {};
  return ::lstat(WithoutTrailingSlash(folder).c_str(), &info) == 0 && info.st_uid == ::getuid();
}

bool IsOwnRealDirectory(const fs::path& folder) { return IsRealDirectory(folder) && IsOwnedByUser(folder); }

std::string InstanceFolderPath() { return GetTempRoot() + InstanceFolderName(::getuid(), ::getpid()) + "/"; }

// Files the first pass cannot delete for lack of folder write permission get a second try in
// RemoveTree, which restores it.
void RemoveTempFolder(const std::string& folder) {
  DeleteTempFiles(folder);
  RemoveTree(folder);
}

// Only a real directory of our own may hold our images: in the shared root a
// name could have been taken by another user or planted as a link.
void CreatePrivateFolder(const std::string& folder) {
  ::mkdir(folder.c_str(), S_IRWXU);
  // The result of mkdir is not needed: an existing folder of this user passes just as a new one
  // does, while a link, a file or another user's folder throws.
  if (!IsOwnRealDirectory(folder)) throw FileAccessError("Unable to create the temporary folder " + folder);
}

void CleanInstanceFolder() {
  const std::string folder = InstanceFolderPath();
  if (IsOwnRealDirectory(folder)) RemoveTempFolder(folder);
  std::error_code error;
  fs::remove(GetTempRoot(), error);  // only goes when nothing else is left
}

}  // namespace

std::string InstanceFolderName(uid_t uid, pid_t pid) { return std::to_string(uid) + "-" + std::to_string(pid); }

std::string GetTempFolder() {
  static bool firstCall = true;
  const std::string folder = InstanceFolderPath();
  // Leftovers are cleared only on the first call; later calls must keep the folder's contents,
  // which by then belong to this run. The sweep skips the current process id, hence the separate
  // check for a folder of our own name.
  if (firstCall) {
    firstCall = false;
    RemoveStaleInstanceFolders();
    // A folder of our name can only be left by an earlier process with our id.
    if (IsOwnRealDirectory(folder)) RemoveTempFolder(folder);
  }
  CreatePrivateFolder(folder);
  return folder;
}

void DeleteTempFiles(const std::string& folder) {
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (IsRealDirectory(it->path())) {
      DeleteTempFiles(it->path().string());
    } else if (IsTempFileName(it->path().filename().string())) {
      std::error_code ignored;
      fs::remove(it->path(), ignored);
    }
  }
}

void CleanTempFolder(const std::string& folder) {
  // The root also holds other instances' folders, so it is never walked as a whole.
  if (folder.empty() || SamePath(folder, GetTempRoot())) {
    CleanInstanceFolder();
    return;
  }
  if (IsRealDirectory(folder)) RemoveTempFolder(folder);
}

void RemoveStaleInstanceFolders() {
  const std::string root = GetTempRoot();
  std::error_code error;
  for (fs::directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
    const auto id = ParseInstanceFolderName(it->path().filename().string());
    // A process id since reused by another program counts as running, so that folder is left for a
    // later sweep.
    if (!id || id->uid != ::getuid() || id->pid == ::getpid() || IsRunning(id->pid)) continue;
    if (IsOwnRealDirectory(it->path())) RemoveTempFolder(it->path().string());
  }
}

}  // namespace vorn
