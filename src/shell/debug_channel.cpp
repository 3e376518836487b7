#include "shell/debug_channel.h"

#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "shell/utf8_text.h"

namespace vorn {

namespace {

constexpr std::size_t kThreadIdBytes = 8;

std::string& PathOverride() {
  static std::string path;
  return path;
}

bool IsFolder(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The user's runtime folder as the desktop defines it: XDG_RUNTIME_DIR,
// else /run/user/<uid>, else a private folder in the temporary folder.
// Plain C rather than Qt, so that the command-line tool starts without
// loading Qt; the desktop program and `vorn debug-view` must agree on it.
std::string RuntimeFolder() {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime != '\0') return runtime;
  const std::string perUser = "/run/user/" + std::to_string(::getuid());
  if (IsFolder(perUser)) return perUser;
  const char* tmp = std::getenv("TMPDIR");
  const passwd* user = ::getpwuid(::getuid());
  const std::string name = user != nullptr ? user->pw_name : std::to_string(::getuid());
  const std::string fallback = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/runtime-" + name;
  if (!IsFolder(fallback) && ::mkdir(fallback.c_str(), 0700) != 0) return {};
  return fallback;
}

// Looked up once: the log sends an event per line.
std::string DefaultSocketPath() {
  static const std::string path = [] {
    const std::string runtime = RuntimeFolder();
    return runtime.empty() ? std::string() : runtime + "/vorn-debug.sock";
  }();
  return path;
}

}  // namespace

std::string DebugSocketPath() { return PathOverride().empty() ? DefaultSocketPath() : PathOverride(); }

void SetDebugSocketPath(const std::string& path) { PathOverride() = path; }

std::string EncodeDebugEvent(const DebugEvent& event) {
  std::string datagram(kThreadIdBytes, '\0');
  for (std::size_t i = 0; i < kThreadIdBytes; ++i) {
    datagram[i] = static_cast<char>((event.threadId >> (8 * i)) & 0xFF);
  }
  return datagram + event.message;
}

std::optional<DebugEvent> DecodeDebugEvent(std::string_view datagram) {
  if (datagram.size() < kThreadIdBytes) return std::nullopt;
  DebugEvent event;
  for (std::size_t i = 0; i < kThreadIdBytes; ++i) {
    event.threadId |= static_cast<std::uint64_t>(static_cast<unsigned char>(datagram[i])) << (8 * i);
  }
  event.message = std::string(datagram.substr(kThreadIdBytes));
  return event;
}

std::uint64_t CurrentThreadId() { return static_cast<std::uint64_t>(::gettid()); }

std::optional<sockaddr_un> UnixSocketAddress(const std::string& path) {
  sockaddr_un address{};
  if (path.empty() || path.size() >= sizeof(address.sun_path)) return std::nullopt;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return address;
}

void SendToDebugViewer(std::string_view message) {
  const auto address = UnixSocketAddress(DebugSocketPath());
  if (!address) return;
  const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  const std::string datagram = EncodeDebugEvent({CurrentThreadId(), Utf8Prefix(message, kDebugMessageMaxChars)});
  // No listener (ENOENT, ECONNREFUSED) or a full queue (EAGAIN): dropped.
  [[maybe_unused]] const auto sent = ::sendto(fd, datagram.data(), datagram.size(), MSG_DONTWAIT | MSG_NOSIGNAL,
                                              reinterpret_cast<const sockaddr*>(&*address), sizeof(*address));
  ::close(fd);
}

}  // namespace vorn
