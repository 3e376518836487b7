/*
 * Runs small job bodies on a worker thread and checks what comes back to the interface thread:
 * progress, the outcome and the progress window. A CommandLock ties it together: Start takes it, a
 * second Start is refused while it is held, and it is freed after the completion has run.
 * WaitUntilFree runs the event loop meanwhile, which is how the worker's reports get delivered.
 * Bodies that must stay unfinished wait on a semaphore the test releases. The progress window and
 * the elapsed-time text are also checked on their own, without a job.
 */
#include "shell/jobs/background_job.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTimer>
#include <atomic>
#include <semaphore>
#include <thread>

#include "jobs_application.h"
#include "shell/jobs/command_lock.h"
#include "shell/jobs/elapsed_text.h"
#include "shell/jobs/progress_window.h"

namespace vorn {
namespace {

// The name is what the lock reports as its holder; the title is what the progress window shows.
JobOptions Named(const QString& name, const QString& title = {}, int delayMs = 0) {
  JobOptions options;
  options.name = name;
  options.windowTitle = title;
  options.windowDelayMs = delayMs;
  return options;
}

class BackgroundJobTest : public ::testing::Test {
 protected:
  // The application must exist before a job starts, since completions and progress arrive through
  // its event loop.
  void SetUp() override { test::JobsApplication(); }

  // Starts `body` and runs the event loop until its completion has run.
  JobOutcome RunToEnd(FunctionJobThread::Body body, JobOptions options = {}) {
    // The completion writes to these locals by reference, so this function must not return before
    // it has run; the wait below sees to that.
    JobOutcome seen;
    bool done = false;
    BackgroundJob::Start(lock, std::make_unique<FunctionJobThread>(std::move(body)), std::move(options),
                         [&](const JobOutcome& outcome) {
                           EXPECT_TRUE(lock.IsHeld()) << "the lock is held until the completion has run";
                           seen = outcome;
                           done = true;
                         });
    lock.WaitUntilFree();
    EXPECT_TRUE(done);
    return seen;
  }

  CommandLock lock;
};

TEST_F(BackgroundJobTest, ProgressIsHandedOverOnlyWhenItChanges) {
  std::vector<int> shown;
  // Atomic because the worker counts it up. The shown list needs no guard, as the handler runs on
  // the interface thread, which the first check in it confirms.
  std::atomic<int> reports{0};
  JobOptions options;
  options.onProgress = [&](int percent) {
    EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
    shown.push_back(percent);
  };
  const JobOutcome outcome = RunToEnd(
      [&](JobProgress& progress) {
        for (int row = 0; row < 1000; ++row) {
          // Integer division gives each percent from 0 to 99 ten times in a row: rows 0 to 9
          // report 0, rows 990 to 999 report 99. The first 0 counts as a change, and of the two
          // reports of 100 only one is handed over, making 101 values.
          progress.Report(row * 100 / 1000);
          ++reports;
        }
        progress.Report(100);
        progress.Report(100);
        return JobOutcome::Success();
      },
      options);
  EXPECT_TRUE(outcome.succeeded);
  EXPECT_EQ(reports, 1000);
  ASSERT_EQ(shown.size(), 101u);
  for (int i = 0; i <= 100; ++i) EXPECT_EQ(shown[static_cast<std::size_t>(i)], i);
}

TEST_F(BackgroundJobTest, AnExceptionInTheWorkBecomesAFailedOutcome) {
  // The return type is spelled out because a body that only throws would otherwise be deduced as
  // void.
  const JobOutcome outcome = RunToEnd([](JobProgress&) -> JobOutcome { throw std::runtime_error("disk on fire"); });
  EXPECT_FALSE(outcome.succeeded);
  EXPECT_EQ(outcome.error, "disk on fire");
  // A failed job must free the lock too, or no later job could start.
  EXPECT_FALSE(lock.IsHeld());
}

TEST_F(BackgroundJobTest, OneJobAtATimeAndTheEventLoopRunsMeanwhile) {
  std::binary_semaphore release{0};
  // The spy is connected before Start so that it also records the lock being taken.
  QSignalSpy held(&lock, &CommandLock::heldChanged);
  BackgroundJob::Start(lock, std::make_unique<FunctionJobThread>([&](JobProgress& progress) {
                         progress.Report(5);
                         // Keeps the first job, and with it the lock, in place until the timer
                         // below releases it.
                         release.acquire();
                         return JobOutcome::Success();
                       }),
                       Named("First"), {});
  EXPECT_TRUE(lock.IsHeld());
  EXPECT_EQ(lock.Holder(), "First");
  EXPECT_THROW(
      BackgroundJob::Start(lock, std::make_unique<FunctionJobThread>([](JobProgress&) { return JobOutcome{}; }),
                           Named("Second"), {}),
      JobBusyError);
  bool timerRan = false;
  // The timer can fire only if WaitUntilFree runs the event loop. If it merely blocked, the body
  // would never be released and the wait would not end.
  QTimer::singleShot(50, [&] {
    timerRan = true;
    release.release();
  });
  lock.WaitUntilFree();
  EXPECT_TRUE(timerRan);
  // One change for taking the lock and one for freeing it; the refused second job adds none.
  ASSERT_EQ(held.size(), 2);
  EXPECT_TRUE(held[0][0].toBool());
  EXPECT_FALSE(held[1][0].toBool());
}

TEST_F(BackgroundJobTest, TheProgressWindowOpensOnlyWhenTheJobLastsLongerThanItsDelay) {
  // The body ends at once, far inside the ten-second delay, so no window is due.
  JobOptions quick = Named("Quick", "Quick", 10000);
  BackgroundJob* job = BackgroundJob::Start(
      lock, std::make_unique<FunctionJobThread>([](JobProgress&) { return JobOutcome{}; }), quick, {});
  EXPECT_EQ(job->Window(), nullptr);
  lock.WaitUntilFree();

  std::binary_semaphore release{0};
  JobOptions slow = Named("Slow", "Sharpen", 20);
  job = BackgroundJob::Start(lock, std::make_unique<FunctionJobThread>([&](JobProgress& progress) {
                               progress.Report(40);
                               // Holding the body here makes the job outlast its 20 ms delay
                               // however slow the machine is, so the loop below is sure to see a
                               // window.
                               release.acquire();
                               return JobOutcome{};
                             }),
                             slow, {});
  while (job->Window() == nullptr) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  auto* window = qobject_cast<TfrmResizeAction*>(job->Window());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->lblTitle->text(), "Sharpen");
  EXPECT_TRUE(window->isVisible());
  // The body reports just once, so a window opened after that report must still start from 40. The
  // percent is set on the bar unscaled.
  EXPECT_EQ(window->bar->value(), 40);
  release.release();
  lock.WaitUntilFree();
}

TEST(ProgressWindow, LooksAsTheJobNeedsIt) {
  test::JobsApplication();
  TfrmResizeAction window;
  EXPECT_EQ(window.size(), QSize(439, 110));
  EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(window.lblTitle->text(), "Vorn Image Resizer 2005..... resizing");
  EXPECT_EQ(window.lblTime->text(), "0:00:00");
  EXPECT_EQ(window.bar->maximum(), 120);
  window.ShowProgress(100);
  EXPECT_EQ(window.bar->value(), 100) << "five sixths of the bar";
}

TEST(ElapsedText, IsADurationNotATimeOfDay) {
  // The argument is in milliseconds and part seconds are cut off, so 3999 still reads as 3
  // seconds.
  EXPECT_EQ(ElapsedText(0), "0:00:00");
  EXPECT_EQ(ElapsedText(3'999), "0:00:03");
  EXPECT_EQ(ElapsedText(61'000), "0:01:01");
  EXPECT_EQ(ElapsedText(3'600'000), "1:00:00");
  // 90061 seconds are 25 hours, 1 minute and 1 second; the hours simply go on growing.
  EXPECT_EQ(ElapsedText(90'061'000), "25:01:01") << "no wrap after a day";
  // A negative duration is shown as zero.
  EXPECT_EQ(ElapsedText(-5), "0:00:00");
}

}  // namespace
}  // namespace vorn
