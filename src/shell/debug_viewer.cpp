/*
 * Receives debug events on a Unix datagram socket and prints them as lines. RunDebugViewer owns a
 * DebugListener for the length of its loop and alternates between asking keepRunning and a short
 * wait in Receive, so a quiet channel cannot delay a stop for long.
 */
#include "shell/debug_viewer.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace vorn {

namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(200);
// Room for the thread id and 2000 characters of up to four bytes each.
constexpr std::size_t kMaxDatagramBytes = 8 + 4 * kDebugMessageMaxChars;

[[noreturn]] void ThrowSystemError(const std::string& what, const std::string& path) {
  throw std::runtime_error(what + " " + path + ": " + std::strerror(errno));
}

// Whether a listener answers on the socket file at `address`.
bool SomeoneListens(const sockaddr_un& address) {
  const int probe = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (probe < 0) return false;
  // Connecting a datagram socket sends nothing to the listener. It is refused when the file was
  // left behind by a closed socket.
  const bool answered = ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
  ::close(probe);
  return answered;
}

}  // namespace

DebugListener::DebugListener(std::string path) : path_(path.empty() ? DebugSocketPath() : std::move(path)) {
  const auto address = UnixSocketAddress(path_);
  if (!address) throw std::runtime_error("No usable path for the debug channel: \"" + path_ + "\"");
  // This probe has to precede the unlink, which would otherwise take the path away from a live
  // listener. The unlink is needed because bind fails on an existing file, even a stale one.
  if (SomeoneListens(*address)) throw std::runtime_error("A debug viewer already listens on " + path_);
  ::unlink(path_.c_str());
  fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) ThrowSystemError("Cannot create a socket for", path_);
  // The destructor does not run when a constructor throws, so the descriptor is closed here by
  // hand.
  if (::bind(fd_, reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) != 0) {
    ::close(fd_);
    ThrowSystemError("Cannot listen on", path_);
  }
}

DebugListener::~DebugListener() {
  ::close(fd_);
  ::unlink(path_.c_str());
}

std::optional<DebugEvent> DebugListener::Receive(std::chrono::milliseconds timeout) {
  pollfd waiting{fd_, POLLIN, 0};
  // Zero means the time ran out and a negative result an error, such as a signal; both count as no
  // event.
  if (::poll(&waiting, 1, static_cast<int>(timeout.count())) <= 0) return std::nullopt;
  std::vector<char> buffer(kMaxDatagramBytes);
  const auto received = ::recv(fd_, buffer.data(), buffer.size(), MSG_DONTWAIT);
  if (received < 0) return std::nullopt;
  return DecodeDebugEvent(std::string_view(buffer.data(), static_cast<std::size_t>(received)));
}

std::string FormatDebugEvent(const DebugEvent& event) {
  return "[" + std::to_string(event.threadId) + "] " + event.message;
}

void RunDebugViewer(std::ostream& out, const std::function<bool()>& keepRunning) {
  DebugListener listener;
  out << "Listening on " << listener.Path() << std::endl;
  while (!keepRunning || keepRunning()) {
    // The flush in std::endl makes each event visible at once, even through a pipe.
    if (const auto event = listener.Receive(kPollInterval)) out << FormatDebugEvent(*event) << std::endl;
  }
}

}  // namespace vorn
