#include <unistd.h>

#include <thread>

#include "cli/arg_parser.h"
#include "cli/commands.h"
#include "cli/file_job.h"
#include "cli/filter_names.h"
#include "cli/output_plan.h"
#include "cli/parallel_runner.h"
#include "cli/progress_line.h"
#include "operations/image_proc.h"

namespace vorn::cli {
namespace {

struct ResizeRequest {
  int width = 0;
  int height = 0;
  TResampleFilter filter = rfBSpline;
  std::optional<std::string> output;
  int threads = 1;
  bool quiet = false;
  bool overwrite = false;
  std::vector<std::string> files;
};

int SideOption(const ParsedArgs& parsed, const std::string& name) {
  const auto value = parsed.Integer(name);
  if (!value) return 0;
  if (*value < INT32_MIN || *value > INT32_MAX) throw UsageError("--" + name + " is out of range");
  return static_cast<int>(*value);
}

ResizeRequest ParseResize(const std::vector<std::string>& args) {
  const ParsedArgs parsed = ParseArgs(args, {{"width", 'W', true},
                                             {"height", 'H', true},
                                             {"filter", 'f', true},
                                             {"output", 'o', true},
                                             {"threads", 'j', true},
                                             {"quiet", 'q', false},
                                             {"overwrite", 0, false}});
  ResizeRequest request;
  request.width = SideOption(parsed, "width");
  request.height = SideOption(parsed, "height");
  if (auto name = parsed.Value("filter")) {
    auto filter = FilterFromName(*name);
    if (!filter) throw UsageError("unknown filter '" + *name + "' (one of: " + FilterNameList() + ")");
    request.filter = *filter;
  }
  request.output = parsed.Value("output");
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const long long threads = parsed.Integer("threads").value_or(cores);
  if (threads < 1) throw UsageError("--threads must be at least 1");
  request.threads = static_cast<int>(std::min<long long>(threads, 256));
  request.quiet = parsed.Has("quiet");
  request.overwrite = parsed.Has("overwrite");
  request.files = parsed.Positional();
  if (request.files.empty()) throw UsageError("no input files");
  return request;
}

}  // namespace

std::string FileFailureLine(const std::string& file, const std::string& reason) {
  return "vorn: " + file + ": " + reason;
}

int RunResize(const std::vector<std::string>& args) {
  const ResizeRequest request = ParseResize(args);
  const auto plan = PlanResizeOutputs(request.files, request.output, request.width, request.height, request.overwrite);
  ProgressLine progress(static_cast<int>(plan.size()), !request.quiet && ::isatty(STDERR_FILENO));
  const int failures = RunInParallel(static_cast<int>(plan.size()), request.threads, [&](int i) {
    const PlannedOutput& item = plan[static_cast<size_t>(i)];
    progress.Started(item.source);
    JobOutcome outcome{false, item.refusal};
    if (item.refusal.empty()) {
      outcome = RunFileJob(item.source, item.output, [&](TIEBitmap& image) {
        TImageProc proc(&image);
        proc.Resample(request.width, request.height, request.filter);
      });
    }
    if (!outcome.ok) progress.Message(FileFailureLine(item.source, outcome.reason));
    progress.Finished();
    return outcome.ok;
  });
  return failures == 0 ? kExitOk : kExitSomeFailed;
}

}  // namespace vorn::cli
