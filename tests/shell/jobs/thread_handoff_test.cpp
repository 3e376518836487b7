// Hand-offs between threads: calls posted to another thread's event loop
// keep their order (also inside a nested loop), go when their object has
// gone, and a waiting caller always comes back.
#include "shell/jobs/thread_handoff.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "jobs_application.h"

namespace vorn {
namespace {

// Runs the interface thread's event loop, as the program does, until
// `done` or five seconds.
void ProcessUntil(const std::atomic<bool>& done) {
  QElapsedTimer clock;
  clock.start();
  QEventLoop loop;
  QTimer check;
  QObject::connect(&check, &QTimer::timeout, &loop, [&] {
    if (done || clock.elapsed() >= 5000) loop.quit();
  });
  check.start(1);
  loop.exec();
}

TEST(ThreadHandOff, CallsFromAWorkerRunInOrderOnTheContextsThreadEvenInANestedLoop) {
  test::JobsApplication();
  QObject context;
  std::vector<int> order;
  QEventLoop* nestedLoop = nullptr;
  std::atomic<bool> done{false};
  std::thread worker([&] {
    PostTo(context, [&] {
      order.push_back(0);
      // A modal dialog's loop: the calls posted behind this one run in it.
      QEventLoop nested;
      nestedLoop = &nested;
      nested.exec();
      nestedLoop = nullptr;
      order.push_back(99);
    });
    for (int i = 1; i <= 3; ++i) {
      PostTo(context, [&, i] {
        EXPECT_EQ(QThread::currentThread(), qApp->thread());
        order.push_back(i);
        if (i == 3 && nestedLoop != nullptr) nestedLoop->quit();
      });
    }
    PostTo(context, [&done] { done = true; });
  });
  ProcessUntil(done);
  worker.join();
  ASSERT_TRUE(done);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 99}));
}

TEST(ThreadHandOff, ACallWhoseObjectIsGoneIsDropped) {
  test::JobsApplication();
  auto context = std::make_unique<QObject>();
  QObject keeper;
  bool ran = false;
  std::atomic<bool> after{false};
  std::thread worker([&] {
    PostTo(*context, [&ran] { ran = true; });
    PostTo(keeper, [&after] { after = true; });
  });
  worker.join();
  context.reset();
  ProcessUntil(after);
  EXPECT_TRUE(after);
  EXPECT_FALSE(ran);
}

TEST(ThreadHandOff, AWaitingCallerSeesWhatTheCallDid) {
  test::JobsApplication();
  QObject context;
  int shown = 0;
  std::atomic<bool> done{false};
  std::thread worker([&] {
    for (int i = 1; i <= 50; ++i) {
      RunOnAndWait(context, [&shown, i] { shown = i; });
      EXPECT_EQ(shown, i) << "the call has run when the wait ends";
    }
    done = true;
  });
  ProcessUntil(done);
  worker.join();
  EXPECT_EQ(shown, 50);

  // On the object's own thread it runs at once.
  RunOnAndWait(context, [&shown] { shown = -1; });
  EXPECT_EQ(shown, -1);
}

TEST(ThreadHandOff, CallsReachAnotherThreadAndGoWithItsEnd) {
  test::JobsApplication();
  auto thread = std::make_unique<QThread>();
  thread->start();
  auto onThread = std::make_unique<QObject>();
  onThread->moveToThread(thread.get());

  std::atomic<QThread*> ranOn{nullptr};
  RunOnAndWait(*onThread, [&ranOn] { ranOn = QThread::currentThread(); });
  EXPECT_EQ(ranOn.load(), thread.get());

  // A call still in the mailbox when its thread has ended: dropped with it.
  thread->quit();
  thread->wait();
  std::atomic<bool> ran{false};
  PostTo(*onThread, [&ran] { ran = true; });
  onThread.reset();
  thread.reset();
  QApplication::processEvents();
  EXPECT_FALSE(ran);
}

TEST(ThreadHandOff, PoolTasksRunAndTheirWritesAreSeenAfterTheWait) {
  test::JobsApplication();
  QThreadPool pool;
  pool.setMaxThreadCount(2);
  std::vector<int> results(16, 0);
  for (int i = 0; i < 16; ++i) {
    StartOnPool(pool, [&results, i] { results[static_cast<std::size_t>(i)] = i * i; });
  }
  WaitForPool(pool);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(results[static_cast<std::size_t>(i)], i * i);
}

}  // namespace
}  // namespace vorn
