// Runs work that a library may crash in or never finish (an unmaintained
// renderer fed a hostile file) in a child process, so the program itself
// only ever sees an outcome. The child writes its result into memory
// shared with the caller; it is stopped after a time limit.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace vorn {

enum class IsolatedOutcome { Done, Failed, Crashed, TimedOut, NotStarted };

// Calls work(shared) in a child process with `sharedBytes` of zeroed memory
// shared with the caller, which `result` then sees. work returns true for
// success (Done) or false (Failed); a child that dies is Crashed, one still
// running after `limit` is killed (TimedOut). NotStarted when no child
// could be made; `result` is not called then.
IsolatedOutcome RunIsolated(std::size_t sharedBytes, const std::function<bool(std::uint8_t* shared)>& work,
                            const std::function<void(const std::uint8_t* shared)>& result,
                            std::chrono::milliseconds limit);

}  // namespace vorn
