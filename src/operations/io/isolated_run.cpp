/*
 * Runs a callback in a forked child and reports how it ended. RunIsolated maps shared memory
 * before the fork, the child writes into it and reports success through its exit code, and the
 * parent polls until the child ends or the deadline passes. The result callback runs only after
 * Done, so it does not see memory left half written by a failed run.
 */
#include "operations/io/isolated_run.h"

#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

namespace vorn {
namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(5);
// The child's exit codes; any other ending (a signal, or a sanitizer's own
// exit code after it caught a fault) counts as a crash.
constexpr int kChildDone = 0;
constexpr int kChildFailed = 3;

class SharedMemory {
 public:
  // mmap rejects a length of zero, so a request for no bytes still maps one.
  explicit SharedMemory(std::size_t bytes) : bytes_(bytes == 0 ? 1 : bytes) {
    // MAP_SHARED makes the child's writes visible to the parent; a private mapping would be copied
    // on write.
    void* block = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    data_ = block == MAP_FAILED ? nullptr : static_cast<std::uint8_t*>(block);
  }
  ~SharedMemory() {
    if (data_ != nullptr) munmap(data_, bytes_);
  }
  SharedMemory(const SharedMemory&) = delete;
  SharedMemory& operator=(const SharedMemory&) = delete;
  std::uint8_t* Data() const { return data_; }

 private:
  std::size_t bytes_;
  std::uint8_t* data_;
};

[[noreturn]] void RunChild(const std::function<bool(std::uint8_t*)>& work, std::uint8_t* shared,
                           std::chrono::milliseconds limit) {
  // A processor-time limit too, should the parent be gone.
  const auto seconds = static_cast<rlim_t>(std::chrono::duration_cast<std::chrono::seconds>(limit).count() + 1);
  // A limit of 2500 ms truncates to 2 s plus 1, so SIGXCPU comes at 3 s of processor time and
  // SIGKILL at 4 s.
  const rlimit cpu{seconds, seconds + 1};
  setrlimit(RLIMIT_CPU, &cpu);
  bool done = false;
  // An exception must not unwind into the stack frames copied from the parent, so it ends here as
  // a failure.
  try {
    done = work(shared);
  } catch (...) {
    done = false;
  }
  _exit(done ? kChildDone : kChildFailed);  // no destructors or exit handlers of the parent's state
}

IsolatedOutcome Wait(pid_t child, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  for (;;) {
    const pid_t ended = waitpid(child, &status, WNOHANG);
    if (ended == child) break;
    if (ended < 0) return IsolatedOutcome::Crashed;
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(child, SIGKILL);
      // SIGKILL cannot be ignored, so this blocking wait collects the child and leaves no zombie.
      waitpid(child, &status, 0);
      return IsolatedOutcome::TimedOut;
    }
    std::this_thread::sleep_for(kPollInterval);
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == kChildDone) return IsolatedOutcome::Done;
  if (WIFEXITED(status) && WEXITSTATUS(status) == kChildFailed) return IsolatedOutcome::Failed;
  // SIGXCPU means the child's own processor limit struck first, which is also a timeout.
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU ? IsolatedOutcome::TimedOut : IsolatedOutcome::Crashed;
}

}  // namespace

IsolatedOutcome RunIsolated(std::size_t sharedBytes, const std::function<bool(std::uint8_t* shared)>& work,
                            const std::function<void(const std::uint8_t* shared)>& result,
                            std::chrono::milliseconds limit) {
  SharedMemory shared(sharedBytes);
  if (shared.Data() == nullptr) return IsolatedOutcome::NotStarted;
  const pid_t child = fork();
  if (child < 0) return IsolatedOutcome::NotStarted;
  if (child == 0) RunChild(work, shared.Data(), limit);
  const IsolatedOutcome outcome = Wait(child, limit);
  if (outcome == IsolatedOutcome::Done) result(shared.Data());
  return outcome;
}

}  // namespace vorn
