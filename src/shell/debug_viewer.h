// The receiving end of the debug channel (debug_channel.h): a listener bound
// to the channel's socket, and the loop behind `vorn debug-view` that prints
// each event as it arrives.
//
// One listener per socket path: opening a second one while the first still
// listens fails; a socket file left by a listener that is gone is replaced.
// A DebugListener belongs to one thread at a time; it removes its socket
// file when destroyed.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "shell/debug_channel.h"

namespace vorn {

class DebugListener {
 public:
  // Binds `path` (the channel's default when empty). Throws
  // std::runtime_error with a readable reason when that is impossible.
  explicit DebugListener(std::string path = {});
  ~DebugListener();
  DebugListener(const DebugListener&) = delete;
  DebugListener& operator=(const DebugListener&) = delete;

  const std::string& Path() const { return path_; }

  // The next event, waiting at most `timeout`; nullopt when none came.
  std::optional<DebugEvent> Receive(std::chrono::milliseconds timeout);

 private:
  std::string path_;
  int fd_ = -1;
};

// Prints "[thread id] message" for each event until `keepRunning` says no
// (checked at least every 200 ms; empty runs until the process ends).
void RunDebugViewer(std::ostream& out, const std::function<bool()>& keepRunning = {});

// One printed line, without its line end.
std::string FormatDebugEvent(const DebugEvent& event);

}  // namespace vorn
