/*
 * Runs the per-file resize job for the whole list and folds the outcomes into one BatchResult.
 * Each file's task writes only its own slot in two arrays sized before the start, so the tasks
 * need no lock for their outcomes. The totals are taken after RunInParallel returns, from those
 * slots. A file that failed has a reason in its slot, while one the stop request kept from running
 * has no done mark.
 */
#include "resize/batch/batch_worker.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <thread>

#include "resize/batch/batch_progress.h"
#include "resize/files/parallel_runner.h"
#include "resize/files/resize_file_job.h"

namespace vorn {
namespace {

// The window's pair of pixel sides: the resampler reads 0 and negative
// values itself, as the Resize page's job does.
SizeRule PixelPair(int width, int height) {
  SizeRule rule;
  rule.kind = SizeRuleKind::Sides;
  rule.width = SideLength{static_cast<double>(width), MeasureUnit::Pixels, true, std::to_string(width)};
  rule.height = SideLength{static_cast<double>(height), MeasureUnit::Pixels, true, std::to_string(height)};
  return rule;
}

// Why a job's file was not written; empty when it was.
std::string FailureOf(const JobReport& job) {
  if (!job.loaded) return job.reason;
  for (const OutputReport& output : job.outputs) {
    if (output.action == OutputAction::Fail) return output.reason;
  }
  return {};
}

}  // namespace

std::string BatchOutputPath(const std::string& outputFolder, const std::string& source) {
  return (std::filesystem::path(outputFolder) / std::filesystem::path(source).filename()).string();
}

int thVornMultiResize::DefaultParallel() {
  // hardware_concurrency may return 0 when the count is unknown; the clamp turns that into 1, and
  // 8 cores into 2.
  return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 2u));
}

thVornMultiResize::thVornMultiResize(BatchRequest request) : request_(std::move(request)) {}

JobOutcome thVornMultiResize::Work(JobProgress& progress) {
  const int count = static_cast<int>(request_.files.size());
  const std::vector<SizeRule> size{PixelPair(request_.newWidth, request_.newHeight)};
  BatchProgress shown(progress, count);
  std::vector<std::string> reasons(request_.files.size());
  // char rather than bool: vector<bool> packs neighbouring files into one byte, so two threads
  // marking files 0 and 1 would race.
  std::vector<char> done(request_.files.size(), 0);
  const int parallel = request_.parallel > 0 ? request_.parallel : DefaultParallel();

  RunInParallel(
      count, parallel,
      [&](int i) {
        const std::string& source = request_.files[static_cast<std::size_t>(i)];
        shown.Started(i);
        ResizeJobSettings settings;
        settings.filter = request_.filter;
        settings.progress = [&shown, i](void*, int percent) { shown.Report(i, percent); };
        const JobReport job = RunResizeJob(source, size, settings, [&](int, PixelSize) {
          OutputChoice choice;
          choice.path = BatchOutputPath(request_.outputFolder, source);
          return choice;
        });
        shown.Finished(i);
        reasons[static_cast<std::size_t>(i)] = FailureOf(job);
        done[static_cast<std::size_t>(i)] = 1;
        return reasons[static_cast<std::size_t>(i)].empty();
      },
      &StopFlag());

  result_.total = count;
  // Walking by index keeps the failures in list order, whichever file finished first.
  for (std::size_t i = 0; i < request_.files.size(); ++i) {
    if (!done[i]) continue;
    if (reasons[i].empty()) {
      ++result_.written;
    } else {
      result_.failures.push_back({request_.files[i], reasons[i]});
    }
  }
  // With 10 files and 4 marks the run counts as stopped; a request that comes after the last file
  // has finished leaves this false.
  result_.stopped = std::count(done.begin(), done.end(), 1) < count;
  if (!result_.stopped) shown.Ended();
  return JobOutcome::Success();
}

}  // namespace vorn
