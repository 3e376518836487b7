// What `vorn resize` tells about its work besides the files: the plan of a
// --dry-run as a table, and with --json one JSON object per output (or per
// source that could not be used) on its own line, so that a script can pick
// out the failures and run them again.
#pragma once

#include <string>
#include <vector>

#include "resize/files/resize_file_job.h"

namespace vorn::cli {

// The table's heading line and one line per output (or failed source);
// the source column is `sourceWidth` characters wide.
std::string PlanTableHeading(std::size_t sourceWidth);
std::vector<std::string> PlanTableLines(const JobReport& job, std::size_t sourceWidth);

// One line per output, or one for a source that failed before any output:
// {"source", "source_width", "source_height", "output", "action" (write,
// rename, skip, copy, fail), "width", "height", "bytes", "quality" (with a
// byte target), "ms" (the source's whole job), "reason", "dry_run"}.
std::vector<std::string> JsonLines(const JobReport& job, double milliseconds, bool dryRun);

}  // namespace vorn::cli
