// Ways to make a save fail at the disk without touching the test process or
// the machine: a save run in a forked child under a restriction (a file-size
// limit, an unprivileged user), and a tiny file system mounted where only
// this process sees it.
#pragma once

#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <exception>
#include <functional>
#include <string>

#include "operations/io/image_io.h"
#include "operations/io/io_error.h"

namespace vorn::test {

// How a save run in a child ended; the values are the child's exit codes.
enum class TSaveEnd { Saved, Aborted, FileError, OtherException, RestrictionRefused, Died };

inline const char* SaveEndName(TSaveEnd end) {
  switch (end) {
    case TSaveEnd::Saved: return "saved";
    case TSaveEnd::Aborted: return "aborted";
    case TSaveEnd::FileError: return "raised EIOFileError";
    case TSaveEnd::OtherException: return "raised another exception";
    case TSaveEnd::RestrictionRefused: return "could not set up its restriction";
    case TSaveEnd::Died: return "died";
  }
  return "?";
}

struct TChildSave {
  TSaveEnd end = TSaveEnd::Died;
  // EIOFileError's text, another exception's, the abort reason, or why the
  // restriction or the child failed.
  std::string message;
};

namespace detail {

inline void WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t written = write(fd, text.data() + done, text.size() - done);
    if (written <= 0) return;
    done += static_cast<std::size_t>(written);
  }
}

inline std::string ReadAll(int fd) {
  std::string text;
  char buffer[512];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got > 0) {
      text.append(buffer, static_cast<std::size_t>(got));
    } else if (got == 0 || errno != EINTR) {
      return text;
    }
  }
}

[[noreturn]] inline void SaveAndReport(int channel, TImageIO& io, const std::string& target,
                                       const std::function<bool()>& restrict) {
  TSaveEnd end = TSaveEnd::RestrictionRefused;
  std::string message;
  if (!restrict()) {
    message = std::strerror(errno);
  } else {
    try {
      io.SaveToFile(target);
      end = io.Aborted() ? TSaveEnd::Aborted : TSaveEnd::Saved;
      message = io.AbortReason();
    } catch (const EIOFileError& error) {
      end = TSaveEnd::FileError;
      message = error.what();
    } catch (const std::exception& error) {
      end = TSaveEnd::OtherException;
      message = error.what();
    }
  }
  WriteAll(channel, message);
  // _exit: the child must not run the test process's exit handlers.
  _exit(static_cast<int>(end));
}

}  // namespace detail

// Runs `restrict` and then io.SaveToFile(target) in a forked child, so that
// whatever `restrict` changes never reaches the test process; `restrict`
// returns false with errno set when the system refuses it.
inline TChildSave SaveInChild(TImageIO& io, const std::string& target, const std::function<bool()>& restrict) {
  int channel[2];
  if (pipe(channel) != 0) return {TSaveEnd::Died, "no pipe to the child"};
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    detail::SaveAndReport(channel[1], io, target, restrict);
  }
  close(channel[1]);
  if (child < 0) {
    close(channel[0]);
    return {TSaveEnd::Died, "fork failed"};
  }
  TChildSave result;
  result.message = detail::ReadAll(channel[0]);
  close(channel[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) {
    result.end = static_cast<TSaveEnd>(WEXITSTATUS(status));
  } else {
    result.end = TSaveEnd::Died;
    result.message = "killed by signal " + std::to_string(WTERMSIG(status));
  }
  return result;
}

// A limit on the size of any file the process writes, with SIGXFSZ ignored:
// a write past the limit then fails with EFBIG, as a write onto a full disk
// fails with ENOSPC, instead of killing the process.
inline std::function<bool()> FileSizeLimit(rlim_t bytes) {
  return [bytes] {
    if (std::signal(SIGXFSZ, SIG_IGN) == SIG_ERR) return false;
    const rlimit limit{bytes, bytes};
    return setrlimit(RLIMIT_FSIZE, &limit) == 0;
  };
}

// The same limit in this process, for as long as the object lives: for code
// that cannot run in a forked child (a window with threads of its own).
// Only the soft limit moves, so that it can be put back without privilege.
class TScopedFileSizeLimit {
 public:
  explicit TScopedFileSizeLimit(rlim_t bytes) {
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    set_ = getrlimit(RLIMIT_FSIZE, &previous_) == 0 && bytes <= previous_.rlim_max;
    if (set_) {
      const rlimit limit{bytes, previous_.rlim_max};
      set_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
  }
  ~TScopedFileSizeLimit() {
    if (set_) setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousHandler_);
  }
  TScopedFileSizeLimit(const TScopedFileSizeLimit&) = delete;
  TScopedFileSizeLimit& operator=(const TScopedFileSizeLimit&) = delete;

  bool Set() const { return set_; }

 private:
  rlimit previous_{};
  void (*previousHandler_)(int) = SIG_DFL;
  bool set_ = false;
};

// Root passes every permission check; as root, become "nobody" so that the
// permission bits bind again. Anyone else is bound by them already.
inline bool WithoutRootPrivileges() {
  if (geteuid() != 0) return true;
  constexpr uid_t kNobody = 65534;
  return setgroups(0, nullptr) == 0 && setresgid(kNobody, kNobody, kNobody) == 0 &&
         setresuid(kNobody, kNobody, kNobody) == 0;
}

// A tmpfs of `bytes` mounted on `folder` inside a mount namespace of this
// process alone: nothing outside sees it, and it goes with the process even
// if a test dies before unmounting it. Mounting needs a privilege that
// containers often withhold; Refusal() then says why.
class TSmallFileSystem {
 public:
  TSmallFileSystem(const std::string& folder, std::size_t bytes) : folder_(folder) {
    if (unshare(CLONE_NEWNS) != 0) {
      refusal_ = std::string("unshare(CLONE_NEWNS): ") + std::strerror(errno);
      return;
    }
    // Without this a shared root would carry the new mount to the
    // namespace this process came from.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      refusal_ = std::string("making / private: ") + std::strerror(errno);
      return;
    }
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
    if (mount("tmpfs", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
      refusal_ = std::string("mounting tmpfs: ") + std::strerror(errno);
      return;
    }
    mounted_ = true;
  }
  ~TSmallFileSystem() {
    if (mounted_) umount2(folder_.c_str(), MNT_DETACH);
  }
  TSmallFileSystem(const TSmallFileSystem&) = delete;
  TSmallFileSystem& operator=(const TSmallFileSystem&) = delete;

  bool Mounted() const { return mounted_; }
  const std::string& Refusal() const { return refusal_; }

  // Remounts read-only; false (errno set) when refused.
  bool MakeReadOnly() {
    return mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0;
  }

 private:
  std::string folder_;
  bool mounted_ = false;
  std::string refusal_;
};

}  // namespace vorn::test
