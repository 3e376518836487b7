/*
 * Carries one resize command from its arguments to the exit code. RunResize parses the request,
 * lists the sources and builds the planner before the parallel jobs start; each job then asks the
 * planner for its output paths, fills its own report slot and passes the report to the reporter.
 * Results go to standard output and messages through the progress line, while a dry run without
 * JSON prints its table only after the jobs have ended.
 */
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <mutex>

#include "cli/arg_parser.h"
#include "cli/commands.h"
#include "cli/input_files.h"
#include "cli/output_naming.h"
#include "cli/presets.h"
#include "cli/progress_line.h"
#include "cli/resize_options.h"
#include "cli/resize_report.h"
#include "resize/files/parallel_runner.h"

namespace vorn::cli {
namespace {

using Choices = std::vector<std::vector<OutputChoice>>;  // [source][size]

// Where every output goes, decided in source order before any work when the
// names do not depend on the written size, so that which of two sources
// with one output name wins does not depend on the threads.
class OutputPlanner {
 public:
  OutputPlanner(const ResizeRequest& request, const std::vector<SourceFile>& sources)
      : request_(request), sources_(sources), claims_(Paths(sources), request.ifExists, request.overwriteInputs) {
    naming_ = request.naming;
    naming_.oneOutputInAll = sources.size() == 1 && request.sizes.size() == 1;
    folderPerSize_ = request.sizes.size() > 1 && !PatternTellsSizesApart(naming_.pattern);
    // Returning here leaves planned_ empty, which is how Choose knows to claim each path during
    // the job, with the size actually written.
    if (PatternTellsSizesApart(naming_.pattern)) return;
    for (int i = 0; i < static_cast<int>(sources.size()); ++i) {
      auto& row = planned_.emplace_back();
      // The written size is not known yet, so an empty one is passed. Rows must follow source
      // order and columns size order, because Choose indexes by both.
      for (int s = 0; s < static_cast<int>(request.sizes.size()); ++s) row.push_back(Claim(i, s, {}));
    }
  }

  OutputChoice Choose(int source, int size, PixelSize written) {
    if (!planned_.empty()) return planned_[static_cast<std::size_t>(source)][static_cast<std::size_t>(size)];
    return Claim(source, size, written);
  }

 private:
  static std::vector<std::string> Paths(const std::vector<SourceFile>& sources) {
    std::vector<std::string> paths;
    for (const auto& s : sources) paths.push_back(s.path);
    return paths;
  }

  OutputChoice Claim(int source, int size, PixelSize written) {
    const SourceFile& file = sources_[static_cast<std::size_t>(source)];
    const std::string& label = request_.sizes[static_cast<std::size_t>(size)].label;
    return claims_.Claim(OutputPathFor(file, source + 1, label, folderPerSize_, written, naming_));
  }

  const ResizeRequest& request_;
  const std::vector<SourceFile>& sources_;
  NamingRule naming_;
  bool folderPerSize_ = false;
  OutputClaims claims_;
  Choices planned_;
};

// The lines a finished job puts on the standard streams.
class RunReporter {
 public:
  // Any one of quiet, JSON, a dry run or a redirected standard error turns the progress line off.
  RunReporter(const ResizeRequest& request, int total)
      : request_(request),
        progress_(total, !request.quiet && !request.json && !request.job.dryRun && ::isatty(STDERR_FILENO)) {}

  void Started(const std::string& source) { progress_.Started(source); }

  void Finished(const JobReport& job, double milliseconds) {
    if (request_.json) {
      // Jobs finish on several threads; holding the lock over the whole loop keeps one source's
      // lines together.
      const std::lock_guard lock(mutex_);
      for (const auto& line : JsonLines(job, milliseconds, request_.job.dryRun)) std::cout << line << '\n';
      std::cout << std::flush;
    } else if (!request_.job.dryRun) {
      Tell(job);
    }
    progress_.Finished();
  }

 private:
  // Failures are told even when quiet; skip notes and quality lines are not. The lock is taken
  // anew for each quality line, so lines of two sources may alternate, but none is split by
  // another.
  void Tell(const JobReport& job) {
    if (!job.loaded) progress_.Message(FileFailureLine(job.source, job.reason));
    for (const OutputReport& out : job.outputs) {
      if (out.action == OutputAction::Fail) progress_.Message(FileFailureLine(job.source, out.reason));
      if (request_.quiet) continue;
      if (out.action == OutputAction::Skip) progress_.Message(FileFailureLine(job.source, "skipped: " + out.reason));
      if (out.quality > 0) {
        const std::lock_guard lock(mutex_);
        std::cout << out.output << ": " << out.written.width << "x" << out.written.height << ", quality " << out.quality
                  << ", " << out.bytes << " bytes\n"
                  << std::flush;
      }
    }
  }

  const ResizeRequest& request_;
  ProgressLine progress_;
  std::mutex mutex_;
};

// A skipped output is no failure, so a run that only skips files still ends with kExitOk.
bool Succeeded(const JobReport& job) {
  if (!job.loaded) return false;
  for (const OutputReport& out : job.outputs) {
    if (out.action == OutputAction::Fail) return false;
  }
  return true;
}

void PrintPlan(const std::vector<JobReport>& jobs) {
  std::size_t sourceWidth = 0;
  // The column must fit the longest source of the run, so this pass has to finish before the
  // heading is printed.
  for (const JobReport& job : jobs) sourceWidth = std::max(sourceWidth, job.source.size());
  std::cout << PlanTableHeading(sourceWidth) << '\n';
  for (const JobReport& job : jobs) {
    for (const auto& line : PlanTableLines(job, sourceWidth)) std::cout << line << '\n';
  }
  std::cout << std::flush;
}

}  // namespace

std::string FileFailureLine(const std::string& file, const std::string& reason) {
  return "vorn: " + file + ": " + reason;
}

int RunResize(const std::vector<std::string>& args) {
  const ResizeRequest request = ParseResizeRequest(args, PresetsFilePath());
  const std::vector<SourceFile> sources = ListSourceFiles(request.files, request.recursive);
  OutputPlanner planner(request, sources);
  RunReporter reporter(request, static_cast<int>(sources.size()));
  // All slots exist before the threads start. Each job writes only its own jobs[i], so the vector
  // is never resized under a live reference and needs no lock.
  std::vector<JobReport> jobs(sources.size());
  const int failures = RunInParallel(static_cast<int>(sources.size()), request.threads, [&](int i) {
    const std::string& source = sources[static_cast<std::size_t>(i)].path;
    reporter.Started(source);
    const auto start = std::chrono::steady_clock::now();
    JobReport& job = jobs[static_cast<std::size_t>(i)];
    // The callback hands the planner the pixel size found by the job; it changes the path only
    // when nothing was planned ahead.
    job = RunResizeJob(source, request.sizes, request.job,
                       [&](int size, PixelSize written) { return planner.Choose(i, size, written); });
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    reporter.Finished(job, elapsed.count());
    return Succeeded(job);
  });
  if (request.job.dryRun && !request.json) PrintPlan(jobs);
  return failures == 0 ? kExitOk : kExitSomeFailed;
}

}  // namespace vorn::cli
