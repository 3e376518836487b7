// vorn: the command-line face of the resizer's engine.
#include <exception>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "cli/arg_parser.h"
#include "cli/commands.h"

namespace {

using vorn::cli::kExitUsage;

struct Command {
  int (*run)(const std::vector<std::string>&);
  const char* help;
};

// Built on the first call. The keys are the exact words accepted as the first argument.
const std::map<std::string, Command>& Commands() {
  static const std::map<std::string, Command> commands = {
      {"resize", {vorn::cli::RunResize, vorn::cli::kResizeHelp}},
      {"edit", {vorn::cli::RunEdit, vorn::cli::kEditHelp}},
      {"info", {vorn::cli::RunInfo, vorn::cli::kInfoHelp}},
      {"debug-view", {vorn::cli::RunDebugView, vorn::cli::kDebugViewHelp}},
  };
  return commands;
}

// Stops at a bare "--", so that a file called "-h" can still be named after it. main asks this
// before running the command, so help is shown even when other arguments are wrong.
bool AsksForHelp(const std::vector<std::string>& args) {
  for (const auto& arg : args) {
    if (arg == "--") return false;
    if (arg == "--help" || arg == "-h") return true;
  }
  return false;
}

// Shares its name with the exception type vorn::cli::UsageError, which is why the handler in main
// spells that type out in full.
int UsageError(const std::string& message, const std::string& command) {
  const std::string hint = command.empty() ? "vorn --help" : "vorn " + command + " --help";
  std::cerr << "vorn: " << message << " (see '" << hint << "')\n";
  return kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> all(argv + 1, argv + argc);
  if (all.empty()) return UsageError("no command given", "");
  const std::string& name = all[0];
  if (name == "--help" || name == "-h") {
    std::cout << vorn::cli::kToolHelp;
    return 0;
  }
  if (name == "--version") {
    std::cout << "vorn " << VORN_VERSION << '\n';
    return 0;
  }
  const auto found = Commands().find(name);
  if (found == Commands().end()) return UsageError("unknown command '" + name + "'", "");
  const std::vector<std::string> args(all.begin() + 1, all.end());
  if (AsksForHelp(args)) {
    std::cout << found->second.help;
    return 0;
  }
  // The UsageError handler stands first so that bad arguments end with kExitUsage and a pointer to
  // the command's help; other exceptions print only their message and end with kExitSomeFailed.
  try {
    return found->second.run(args);
  } catch (const vorn::cli::UsageError& e) {
    return UsageError(e.what(), name);
  } catch (const std::exception& e) {
    std::cerr << "vorn: " << e.what() << '\n';
    return vorn::cli::kExitSomeFailed;
  }
}
