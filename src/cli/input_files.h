// The source files of a `vorn resize` run: the files named on the command
// line, and with -r every picture below the folders named (those with a
// reader for their extension), in name order so that runs are repeatable;
// the "resized to ..." folders that earlier runs wrote are passed over.
#pragma once

#include <string>
#include <vector>

#include "cli/output_naming.h"

namespace vorn::cli {

// A folder without -r is a UsageError; a folder that cannot be read is
// listed as a source whose load then fails with the reason.
std::vector<SourceFile> ListSourceFiles(const std::vector<std::string>& named, bool recursive);

}  // namespace vorn::cli
