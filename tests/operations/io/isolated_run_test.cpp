// Work run in a child process: every way it can end reaches the caller as
// an outcome, and only a finished run's shared memory is handed over.
#include "operations/io/isolated_run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

namespace vorn {
namespace {

using namespace std::chrono_literals;

TEST(IsolatedRun, EveryEndingIsAnOutcome) {
  struct Case {
    const char* what;
    bool (*work)(std::uint8_t*);
    IsolatedOutcome outcome;
  } const cases[] = {
      {"succeeds", [](std::uint8_t* shared) { return shared[1] = 42, true; }, IsolatedOutcome::Done},
      {"reports failure", [](std::uint8_t*) { return false; }, IsolatedOutcome::Failed},
      {"throws", [](std::uint8_t*) -> bool { throw std::runtime_error("no"); }, IsolatedOutcome::Failed},
      {"aborts", [](std::uint8_t*) -> bool { std::abort(); }, IsolatedOutcome::Crashed},
      {"never ends",
       [](std::uint8_t* shared) {
         for (;;) shared[0] = static_cast<std::uint8_t>(shared[0] + 1);
         return true;
       },
       IsolatedOutcome::TimedOut},
  };
  for (const Case& c : cases) {
    int handedOver = -1;
    const IsolatedOutcome outcome = RunIsolated(
        16, c.work, [&](const std::uint8_t* shared) { handedOver = shared[1]; }, 300ms);
    EXPECT_EQ(outcome, c.outcome) << c.what;
    EXPECT_EQ(handedOver, c.outcome == IsolatedOutcome::Done ? 42 : -1) << c.what;
  }
}

}  // namespace
}  // namespace vorn
