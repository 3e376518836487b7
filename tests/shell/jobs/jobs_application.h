// The one QApplication of jobs_tests, made by whichever test needs it first.
#pragma once

#include <QApplication>

namespace vorn::test {

inline QApplication& JobsApplication() {
  static int argc = 1;
  static char name[] = "jobs_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* application = new QApplication(argc, argv);
  return *application;
}

}  // namespace vorn::test
