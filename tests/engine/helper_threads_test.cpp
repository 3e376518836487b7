// The engine's waiting helper threads and the row bands run on them: every
// job runs exactly once whether a helper takes it or the caller takes it
// back, failures come back to the calling thread, and jobs that wait for
// jobs finish.
#include "engine/threads/helper_threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/threads/row_bands.h"

namespace vorn {
namespace {

TEST(HelperJob, RunsEachJobExactlyOnceOnAHelperOrTheCaller) {
  constexpr int kJobs = 200;
  std::vector<std::atomic<int>> runs(kJobs);
  std::atomic<int> onCaller{0};
  const std::thread::id caller = std::this_thread::get_id();
  std::vector<std::unique_ptr<HelperJob>> jobs;
  for (int j = 0; j < kJobs; ++j) {
    jobs.push_back(std::make_unique<HelperJob>([&, j] {
      if (j % 3 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
      if (std::this_thread::get_id() == caller) ++onCaller;
      ++runs[static_cast<size_t>(j)];
    }));
    if (j % 2 == 0) jobs.back()->Finish();  // some at once, likely before a helper takes them
  }
  for (auto& job : jobs) job->Finish();
  for (int j = 0; j < kJobs; ++j) EXPECT_EQ(runs[static_cast<size_t>(j)].load(), 1) << "job " << j;
  EXPECT_LT(onCaller.load(), kJobs) << "no job ever ran on a helper";
}

TEST(HelperJob, FinishRethrowsTheJobsFailureAndTheDestructorDropsIt) {
  HelperJob failing([] { throw std::runtime_error("job failed"); });
  EXPECT_THROW(failing.Finish(), std::runtime_error);
  EXPECT_NO_THROW(failing.Finish());  // finished already
  EXPECT_NO_THROW({ HelperJob dropped([] { throw std::runtime_error("dropped"); }); });
}

TEST(RunSideBySide, RunsBothAndRethrowsOnceBothAreDone) {
  for (bool together : {false, true}) {
    std::atomic<int> runs{0};
    RunSideBySide(
        together, [&] { ++runs; }, [&] { ++runs; });
    EXPECT_EQ(runs.load(), 2);

    std::atomic<bool> firstDone{false};
    EXPECT_THROW(RunSideBySide(
                     together,
                     [&] {
                       std::this_thread::sleep_for(std::chrono::milliseconds(2));
                       firstDone = true;
                     },
                     [] { throw std::logic_error("second"); }),
                 std::logic_error);
    EXPECT_TRUE(firstDone.load());

    try {
      RunSideBySide(
          together, [] { throw std::runtime_error("first"); }, [] { throw std::logic_error("second"); });
      ADD_FAILURE() << "nothing thrown";
    } catch (const std::runtime_error&) {
    } catch (...) {
      ADD_FAILURE() << "the second failure replaced the first";
    }
  }
}

TEST(RowBands, EveryRowOnceOnAnyNumberOfThreadsWithNestedBands) {
  struct Case {
    int rows, threads, bandsPerThread;
    int slowFrom;  // rows from here on take longer, so that others take them over
  } const cases[] = {
      {997, 1, 16, 997}, {997, 2, 16, 997}, {997, 3, 16, 997}, {997, 8, 16, 997}, {997, 2, 4, 0},
      {997, 2, 4, 900},  {5, 8, 16, 0},     {2000, 2, 16, 0},  {64, 3, 1, 40},
  };
  for (const Case& c : cases) {
    const std::string name = std::to_string(c.rows) + " rows, " + std::to_string(c.threads) + " threads";
    std::vector<std::atomic<int>> done(static_cast<size_t>(c.rows));
    std::atomic<int> inner{0};
    int lastFinished = 0;
    RunRowBands(
        c.rows, c.threads,
        [&](int first, int end) {
          for (int y = first; y < end; ++y) {
            ++done[static_cast<size_t>(y)];
            if (y >= c.slowFrom) std::this_thread::sleep_for(std::chrono::microseconds(20));
          }
          // Bands that wait for bands of their own, as a pass inside a pass.
          RunRowBands(
              4, 2, [&](int a, int b) { inner += b - a; }, [](int) {});
        },
        [&](int finished) {
          EXPECT_GE(finished, lastFinished) << name;
          lastFinished = finished;
        },
        c.bandsPerThread);
    EXPECT_EQ(lastFinished, c.rows) << name;
    for (int y = 0; y < c.rows; ++y) ASSERT_EQ(done[static_cast<size_t>(y)].load(), 1) << name << ", row " << y;
    EXPECT_GT(inner.load(), 0) << name;
  }
}

TEST(RowBands, AFailureStopsNewBandsAndReachesTheCaller) {
  for (bool inProgress : {false, true}) {
    std::atomic<int> rowsStarted{0};
    const auto work = [&](int first, int end) {
      rowsStarted += end - first;
      if (!inProgress && first >= 100) throw std::runtime_error("band failed");
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    };
    const auto finished = [&](int rows) {
      if (inProgress && rows > 0 && rows < 1000) throw std::runtime_error("progress failed");
    };
    EXPECT_THROW(RunRowBands(1000, 2, work, finished), std::runtime_error);
    // The failure comes in the first few pieces of either lane.
    EXPECT_LT(rowsStarted.load(), 1000) << "every row started despite the failure";
    const int afterReturn = rowsStarted.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(rowsStarted.load(), afterReturn) << "a helper still worked after the call returned";
  }
}

}  // namespace
}  // namespace vorn
