/*
 * Runs the debug viewer on standard output until SIGINT or SIGTERM arrives. The signal handler
 * only sets a flag; the viewer receives a callback that turns false once the flag is set.
 */
#include <csignal>
#include <iostream>

#include "cli/arg_parser.h"
#include "cli/commands.h"
#include "shell/debug_viewer.h"

namespace vorn::cli {
namespace {

volatile std::sig_atomic_t stopRequested = 0;

void RequestStop(int) { stopRequested = 1; }

}  // namespace

int RunDebugView(const std::vector<std::string>& args) {
  if (!ParseArgs(args, {}).Positional().empty()) throw UsageError("debug-view takes no files");
  std::signal(SIGINT, RequestStop);
  std::signal(SIGTERM, RequestStop);
  try {
    RunDebugViewer(std::cout, [] { return stopRequested == 0; });
  } catch (const std::exception& e) {
    std::cerr << "vorn: " << e.what() << '\n';
    return kExitSomeFailed;
  }
  return kExitOk;
}

}  // namespace vorn::cli
