// The open dialog's preview pane on a 12000 x 9000 JPEG photograph: how
// long the interface thread stops answering while the preview is made (a
// timer ticks every 2 ms; the longest gap between ticks is the stall), and
// the peak memory the process reaches on the way.
//
// Counters: stall_ms (longest event-loop gap), peak_mb (the process's peak
// resident memory while previewing, measured from a reset peak), made_ms
// (selection to picture on show). Run with QT_QPA_PLATFORM=offscreen.
#include <benchmark/benchmark.h>
#include <jpeglib.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "shell/gui/image_preview.h"

namespace {

constexpr int kWidth = 12000;
constexpr int kHeight = 9000;

// Written a row at a time, so the benchmark itself never holds the picture.
void WritePhotoLikeJpeg(const std::string& path) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr errors{};
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  FILE* file = std::fopen(path.c_str(), "wb");
  jpeg_stdio_dest(&cinfo, file);
  cinfo.image_width = kWidth;
  cinfo.image_height = kHeight;
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 85, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<JSAMPLE> row(static_cast<std::size_t>(kWidth) * 3);
  while (cinfo.next_scanline < cinfo.image_height) {
    const unsigned y = cinfo.next_scanline;
    for (int x = 0; x < kWidth; ++x) {
      row[x * 3 + 0] = static_cast<JSAMPLE>((x * 7 + y) % 256);
      row[x * 3 + 1] = static_cast<JSAMPLE>((x / 16 + y / 8) % 256);
      row[x * 3 + 2] = static_cast<JSAMPLE>(((x ^ y) / 32) % 256);
    }
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  std::fclose(file);
  jpeg_destroy_compress(&cinfo);
}

// VmHWM, the peak resident memory, in megabytes; writing "5" to clear_refs
// resets it to the present use.
double PeakResidentMb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}

void ResetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

QApplication& Application() {
  static int argc = 1;
  static char name[] = "preview_bench";
  static char* argv[] = {name, nullptr};
  static auto* application = new QApplication(argc, argv);
  return *application;
}

void BM_PreviewOfLargeJpeg(benchmark::State& state) {
  Application();
  QTemporaryDir folder;
  const std::string photo = folder.path().toStdString() + "/photo.jpg";
  WritePhotoLikeJpeg(photo);
  double longestStall = 0;
  double peak = 0;
  double made = 0;
  for (auto _ : state) {
    vorn::ImagePreview preview;
    bool shown = false;
    QObject::connect(&preview, &vorn::ImagePreview::previewShown, [&shown] { shown = true; });
    QElapsedTimer sinceTick;
    qint64 stall = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { stall = std::max(stall, sinceTick.restart()); });
    ticker.start(2);
    ResetPeakResident();
    QElapsedTimer total;
    total.start();
    sinceTick.start();
    preview.ShowFile(photo);
    while (!shown) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    made = static_cast<double>(total.elapsed());
    longestStall = std::max(longestStall, static_cast<double>(std::max(stall, sinceTick.elapsed())));
    peak = std::max(peak, PeakResidentMb());
    benchmark::DoNotOptimize(preview.Caption());
  }
  state.counters["stall_ms"] = longestStall;
  state.counters["peak_mb"] = peak;
  state.counters["made_ms"] = made;
}
BENCHMARK(BM_PreviewOfLargeJpeg)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
