// The batch window's work on 12-megapixel photographs:
//
// - BatchVsTool/N: 20 JPEGs of 4000x3000 to 1024x768 (B-spline), N files at
//   once, through the batch worker (in this process, as the open window
//   runs it) and through `vorn resize -j N` (a process per run, start-up
//   included), in alternation. Counters: batch_s, tool_s and their ratio.
// - GridFill: the thumbnail grid filled from a folder of 200 such JPEGs.
//   Counters: fill_s (until every thumbnail is shown) and stall_ms, the
//   longest time the interface thread did not come back to its event loop
//   (a timer ticks every millisecond; the longest gap between ticks).
//
// Run with QT_QPA_PLATFORM=offscreen. VORN_CLI_PATH names the tool.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "operations/image_proc.h"
#include "operations/io/image_io.h"
#include "photo_like_image.h"
#include "resize/batch/batch_worker.h"
#include "resize/batch/thumbnail_model.h"
#include "resize/files/resize_file_job.h"
#include "shell/jobs/command_lock.h"

namespace vorn {
namespace {

namespace fs = std::filesystem;

constexpr int kPhotos = 20;
constexpr int kGridPhotos = 200;

const fs::path& Scratch() {
  static const fs::path folder = fs::temp_directory_path() / "vorn-batch-bench";
  return folder;
}

// `count` copies of one 4000x3000 photo-like JPEG (quality 90) in `name`.
std::vector<std::string> Photos(const std::string& name, int count) {
  const fs::path folder = Scratch() / name;
  const fs::path first = folder / "photo-000.jpg";
  if (!fs::exists(first)) {
    fs::create_directories(folder);
    TIEBitmap photo;
    photo.Assign(bench::PhotoLikeImage());
    TImageProc(&photo).Resample(4000, 3000, rfBilinear);
    TImageIO io(&photo);
    io.Params().JPEG_Quality = 90;
    io.SaveToFile(first.string());
  }
  std::vector<std::string> files;
  for (int i = 0; i < count; ++i) {
    char fileName[32];
    std::snprintf(fileName, sizeof fileName, "photo-%03d.jpg", i);
    const fs::path file = folder / fileName;
    if (!fs::exists(file)) fs::copy_file(first, file);
    files.push_back(file.string());
  }
  return files;
}

QApplication& Application() {
  static int argc = 1;
  static char name[] = "batch_bench";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  return app;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double RunBatchWorker(const std::vector<std::string>& files, int parallel, const fs::path& output) {
  CommandLock lock;
  BatchRequest request{files, 1024, 768, rfBSpline, output.string(), parallel};
  const auto start = std::chrono::steady_clock::now();
  JobOptions options;
  options.name = "Batch";
  BackgroundJob::Start(lock, std::make_unique<thVornMultiResize>(request), options, {});
  lock.WaitUntilFree();
  return SecondsSince(start);
}

double RunTool(const std::vector<std::string>& files, int parallel, const fs::path& output) {
  std::string command = std::string("'") + VORN_CLI_PATH + "' resize -q -W 1024 -H 768 -f bspline -j " +
                        std::to_string(parallel) + " -o '" + output.string() + "'";
  for (const std::string& file : files) command += " '" + file + "'";
  const auto start = std::chrono::steady_clock::now();
  if (std::system(command.c_str()) != 0) return -1;
  return SecondsSince(start);
}

void BatchVsTool(benchmark::State& state) {
  Application();
  const int parallel = static_cast<int>(state.range(0));
  const std::vector<std::string> files = Photos("photos", kPhotos);
  double batch = 0, tool = 0;
  int rounds = 0;
  for (auto _ : state) {
    fs::remove_all(Scratch() / "out");
    batch += RunBatchWorker(files, parallel, Scratch() / "out" / "batch");
    tool += RunTool(files, parallel, Scratch() / "out" / "tool");
    ++rounds;
  }
  state.counters["batch_s"] = batch / rounds;
  state.counters["tool_s"] = tool / rounds;
  state.counters["ratio"] = batch / tool;
}
BENCHMARK(BatchVsTool)->Arg(1)->Arg(2)->Iterations(3)->Unit(benchmark::kSecond)->UseRealTime();

// What the progress reports cost a file's job by themselves, without any
// hand-off: arg 0 without a progress event, 1 with one that does nothing.
void JobWithProgress(benchmark::State& state) {
  const std::vector<std::string> files = Photos("photos", 4);
  SizeRule rule;
  rule.width = SideLength{1024, MeasureUnit::Pixels, true, "1024"};
  rule.height = SideLength{768, MeasureUnit::Pixels, true, "768"};
  ResizeJobSettings settings;
  if (state.range(0) == 1) settings.progress = [](void*, int) {};
  const fs::path output = Scratch() / "out" / "progress";
  for (auto _ : state) {
    for (const std::string& file : files) {
      RunResizeJob(file, {rule}, settings, [&](int, PixelSize) {
        OutputChoice choice;
        choice.path = (output / fs::path(file).filename()).string();
        return choice;
      });
    }
  }
}
BENCHMARK(JobWithProgress)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void GridFill(benchmark::State& state) {
  Application();
  Photos("grid", kGridPhotos);
  const QString folder = QString::fromStdString((Scratch() / "grid").string());
  double fill = 0, stall = 0;
  int rounds = 0;
  for (auto _ : state) {
    ThumbnailModel model(130);
    QElapsedTimer sinceTick;
    qint64 longest = 0;
    QTimer ticker;
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] { longest = std::max(longest, sinceTick.restart()); });
    const auto start = std::chrono::steady_clock::now();
    sinceTick.start();
    ticker.start();
    model.Fill(folder);
    while (!model.Settled()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ticker.stop();
    fill += SecondsSince(start);
    stall = std::max(stall, static_cast<double>(longest));
    ++rounds;
    if (model.rowCount() != kGridPhotos) state.SkipWithError("not every photo is in the grid");
  }
  state.counters["fill_s"] = fill / rounds;
  state.counters["stall_ms"] = stall;
}
BENCHMARK(GridFill)->Iterations(3)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
}  // namespace vorn

BENCHMARK_MAIN();
