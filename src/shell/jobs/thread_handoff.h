// Work handed from one thread to another through Qt: a task started on a
// QThreadPool, a call run on another thread's event loop, the end of a
// QThread seen by the thread that started it.
//
// Qt orders these hand-offs with locks of its own that ThreadSanitizer does
// not see (Qt is not built for it), so the checker takes every picture and
// result handed over for a race, and a real race among them goes unseen.
// These helpers hand over through a lock of ours as well: it costs one
// uncontended lock per hand-off and shows the checker the order the
// program relies on, so that what it still reports is ours to mend. Every
// hand-off between threads in the window goes through them.
#pragma once

#include <QObject>
#include <QThreadPool>
#include <functional>

namespace vorn {

// Everything the calling thread wrote before HandOver() is seen by a thread
// that calls SeeHandedOver() after it. Qt's own hand-off carries the work
// across; these two only make that order visible.
void HandOver();
void SeeHandedOver();

// Runs `work` on one of the pool's threads.
void StartOnPool(QThreadPool& pool, std::function<void()> work);
// Waits until every task of the pool has ended, and sees what they wrote.
void WaitForPool(QThreadPool& pool);

// Runs `work` on the thread of `context`, from its event loop, after every
// call posted to that thread before it. Nothing runs when `context` is gone
// by then. Any thread may call it.
void PostTo(QObject& context, std::function<void()> work);
// The same, and waits until `work` has run or been dropped. On the thread
// of `context` itself it runs `work` at once.
void RunOnAndWait(QObject& context, std::function<void()> work);

}  // namespace vorn
