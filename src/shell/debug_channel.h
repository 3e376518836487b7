// The channel from the event log to a debug viewer: a Unix datagram socket
// "vorn-debug.sock" in the user's runtime folder. Each event is one datagram
// holding the sending thread's id and the message cut to 2000 characters.
//
// Sending never blocks and reports nothing: with no viewer listening, or a
// viewer too slow to keep up, the event is simply not delivered. Any thread.
#pragma once

#include <sys/un.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorn {

inline constexpr std::size_t kDebugMessageMaxChars = 2000;

struct DebugEvent {
  std::uint64_t threadId = 0;
  std::string message;
};

// The socket's path; empty when the user has no runtime folder.
std::string DebugSocketPath();
// Tests point the channel elsewhere; an empty path restores the default.
void SetDebugSocketPath(const std::string& path);

// The datagram for one event: the thread id (8 bytes, little-endian), then
// the message text.
std::string EncodeDebugEvent(const DebugEvent& event);
// nullopt for a datagram too short to be an event.
std::optional<DebugEvent> DecodeDebugEvent(std::string_view datagram);

// The address for a socket path; nullopt when the path is empty or too long.
std::optional<sockaddr_un> UnixSocketAddress(const std::string& path);

// Sends `message` (cut to kDebugMessageMaxChars) from the calling thread.
void SendToDebugViewer(std::string_view message);

// The kernel id of the calling thread, as tools like top show it.
std::uint64_t CurrentThreadId();

}  // namespace vorn
