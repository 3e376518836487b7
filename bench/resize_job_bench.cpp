// The single-image resize job against a bare resample of the same picture:
// 6000 x 4000 to 1500 x 1000 with Lanczos. The job adds the BMP hand-over
// (written by the window, read and rewritten by the worker, read back by the
// window) and the progress hand-offs to the interface thread; the overhead
// is printed after the runs.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>

#include "operations/image_proc.h"
#include "operations/io/image_io.h"
#include "photo_like_image.h"
#include "resize/resize_worker.h"
#include "shell/jobs/background_job.h"
#include "shell/jobs/command_lock.h"

namespace vorn::bench {
namespace {

constexpr int kTargetWidth = 1500, kTargetHeight = 1000;

double bestResample = std::numeric_limits<double>::max();
double bestJob = std::numeric_limits<double>::max();
int handOffs = 0;

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BareResample(benchmark::State& state) {
  TIEBitmap& source = PhotoLikeImage();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    TIEBitmap result;
    TImageProc(&source).ResampleInto(result, kTargetWidth, kTargetHeight, rfLanczos3);
    benchmark::DoNotOptimize(result.Row(0));
    const double seconds = Seconds(start);
    state.SetIterationTime(seconds);
    bestResample = std::min(bestResample, seconds);
  }
}

// The job as the window runs it, with the document's picture as the source.
void ResizeJob(benchmark::State& state) {
  TIEBitmap& source = PhotoLikeImage();
  QTemporaryDir folder;
  const std::string handOver = folder.path().toStdString() + "/1234.bmp";
  CommandLock lock;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    TImageIO writer(&source);
    writer.SaveToFile(handOver);
    TIEBitmap result;
    int shown = 0;
    JobOptions options;
    options.onProgress = [&shown](int) { ++shown; };
    BackgroundJob::Start(lock, std::make_unique<thVornResize>(handOver, kTargetWidth, kTargetHeight, rfLanczos3),
                         std::move(options), [&](const JobOutcome& outcome) {
                           if (!outcome.succeeded) state.SkipWithError(outcome.error.c_str());
                           TImageIO reader(&result);
                           reader.LoadFromFile(handOver);
                         });
    lock.WaitUntilFree();
    const double seconds = Seconds(start);
    state.SetIterationTime(seconds);
    bestJob = std::min(bestJob, seconds);
    handOffs = shown;
    if (result.Width() != kTargetWidth) state.SkipWithError("the job gave no result");
  }
}

// The part of the overhead that is the hand-over itself: the source written
// and read back once, as the window and the worker do.
void HandOverRoundTrip(benchmark::State& state) {
  TIEBitmap& source = PhotoLikeImage();
  QTemporaryDir folder;
  const std::string handOver = folder.path().toStdString() + "/1234.bmp";
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    TImageIO writer(&source);
    writer.SaveToFile(handOver);
    TIEBitmap copy;
    TImageIO reader(&copy);
    reader.LoadFromFile(handOver);
    benchmark::DoNotOptimize(copy.Row(0));
    state.SetIterationTime(Seconds(start));
  }
}

BENCHMARK(HandOverRoundTrip)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BareResample)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(ResizeJob)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace
}  // namespace vorn::bench

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  using vorn::bench::bestJob;
  using vorn::bench::bestResample;
  if (bestJob < std::numeric_limits<double>::max() && bestResample < std::numeric_limits<double>::max()) {
    const double overhead = bestJob - bestResample;
    std::printf("job overhead (best of runs): %.0f ms over a %.0f ms resample = %.1f %% (%d progress hand-offs)\n",
                overhead * 1000, bestResample * 1000, 100 * overhead / bestResample, vorn::bench::handOffs);
  }
  return 0;
}
