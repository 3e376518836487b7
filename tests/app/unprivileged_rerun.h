// Running one test as a user without special rights.
//
// File permissions mean nothing to root, so a test about a folder the user
// cannot write proves nothing when the suite runs as root (as it does in
// containers). RerunAsUnprivilegedUser() then runs the current test again in
// a child process of this test binary as "nobody" and reports the child's
// result as its own; the caller returns at once. As any other user it does
// nothing and the test runs here.
//
// Usage, first thing in the test body, before any folder is made:
//   if (test::RerunAsUnprivilegedUser()) return;
#pragma once

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace vorn::test {

inline constexpr uid_t kNobodyId = 65534;
// The child's exit code when it could not give up its rights.
inline constexpr int kCannotDropRights = 77;

// The environment for the child: the runtime folder named there belongs to
// root, and Qt refuses (with warnings) a runtime folder of another user.
inline std::vector<std::string> UnprivilegedEnvironment() {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (std::strncmp(*entry, "XDG_RUNTIME_DIR=", 16) != 0) entries.emplace_back(*entry);
  }
  return entries;
}

inline std::vector<char*> PointersTo(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

inline bool RerunAsUnprivilegedUser() {
  if (geteuid() != 0) return false;
  const ::testing::TestInfo& current = *::testing::UnitTest::GetInstance()->current_test_info();
  std::vector<std::string> arguments = {
      "unprivileged-rerun", std::string("--gtest_filter=") + current.test_suite_name() + "." + current.name()};
  std::vector<std::string> environment = UnprivilegedEnvironment();
  // Everything the child needs is prepared before the fork: between fork and
  // exec only plain system calls are safe in a process with threads.
  std::vector<char*> argv = PointersTo(arguments);
  std::vector<char*> envp = PointersTo(environment);
  const pid_t child = fork();
  if (child < 0) {
    ADD_FAILURE() << "fork failed";
    return true;
  }
  if (child == 0) {
    if (setgroups(0, nullptr) != 0 || setgid(kNobodyId) != 0 || setuid(kNobodyId) != 0) _exit(kCannotDropRights);
    execve("/proc/self/exe", argv.data(), envp.data());
    _exit(kCannotDropRights);
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotDropRights) {
    [] { GTEST_SKIP() << "cannot run as an unprivileged user here"; }();
    return true;
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the test failed as an unprivileged user (its output is above)";
  return true;
}

}  // namespace vorn::test
