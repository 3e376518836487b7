// The `vorn` subcommands. Each takes the arguments after its name and
// returns the process exit status: 0 when every file was done, 1 when at
// least one failed, 2 for a usage error (UsageError is thrown for those).
#pragma once

#include <string>
#include <vector>

#include "cli/arg_parser.h"

namespace vorn::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitSomeFailed = 1;
inline constexpr int kExitUsage = 2;

int RunResize(const std::vector<std::string>& args);
int RunEdit(const std::vector<std::string>& args);
// The options `vorn edit` takes.
const std::vector<OptionSpec>& EditOptions();
int RunInfo(const std::vector<std::string>& args);
int RunDebugView(const std::vector<std::string>& args);

extern const char* const kResizeHelp;
extern const char* const kEditHelp;
extern const char* const kInfoHelp;
extern const char* const kDebugViewHelp;
extern const char* const kToolHelp;

// Prints "vorn: FILE: reason" on standard error.
std::string FileFailureLine(const std::string& file, const std::string& reason);

}  // namespace vorn::cli
