// The tests' QApplication lives until the process ends and is never
// destroyed, so nothing waits for the tasks of Qt's global thread pool
// (thumbnails, the dialogs' previews) that a test left running: they would
// go on while the program's statics are torn down. The program's own
// QApplication waits for them as it goes; the tests wait here, after the
// last test.
#pragma once

#include <gtest/gtest.h>

#include <QThreadPool>

#include "shell/jobs/thread_handoff.h"

namespace vorn::test {

class GlobalPoolDrain : public ::testing::Environment {
 public:
  void TearDown() override { WaitForPool(*QThreadPool::globalInstance()); }
};

inline ::testing::Environment* const kGlobalPoolDrain = ::testing::AddGlobalTestEnvironment(new GlobalPoolDrain);

}  // namespace vorn::test
