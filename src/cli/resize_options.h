// The options of `vorn resize`, read from the command line (and a preset)
// into one request. Every mistake is a UsageError with a one-line reason.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/output_naming.h"
#include "cli/size_rule.h"
#include "resize/files/resize_file_job.h"

namespace vorn::cli {

struct ResizeRequest {
  std::vector<SizeRule> sizes;  // one per output of each source
  ResizeJobSettings job;
  NamingRule naming;
  IfExists ifExists = IfExists::Overwrite;
  bool overwriteInputs = false;
  bool recursive = false;
  int threads = 1;
  bool quiet = false;
  bool json = false;
  std::vector<std::string> files;
};

// `presetsFile` is where --preset looks for the user's presets.
ResizeRequest ParseResizeRequest(const std::vector<std::string>& args, const std::string& presetsFile);

// "500000", "500k", "2M" (k = 1000, M = 1000000); above 0.
long long ParseByteCount(const std::string& text, const std::string& what);

}  // namespace vorn::cli
