#include "shell/debug_channel.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QStandardPaths>
#include <cstring>

#include "shell/utf8_text.h"

namespace vorn {

namespace {

constexpr std::size_t kThreadIdBytes = 8;

std::string& PathOverride() {
  static std::string path;
  return path;
}

// Looked up once: Qt checks (and may warn about) the runtime folder on
// every query, and the log sends an event per line.
std::string DefaultSocketPath() {
  static const std::string path = [] {
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? std::string() : (runtime + "/vorn-debug.sock").toStdString();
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
