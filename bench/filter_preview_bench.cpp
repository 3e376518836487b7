// The filter preview on a 6000 x 4000 photograph: how long opening the
// window takes until all nine panels show their pixels (the preview file
// read once, then the nine renders side by side), at 25 % and at 400 %,
// and how long one pan step takes until every panel shows the new part:
// a short step, whose pixels the margin around each panel already holds,
// and a long one that has to render all nine again. "Shows" means the part
// on screen; the margins around it follow afterwards, untimed.
//
// Counters (milliseconds, wall clock): read_ms (the preview file read into
// the one shared copy), shown_ms (creation to nine panels drawn),
// step_ms (pan to nine panels drawn), renders (renders the step started,
// the margins' included).
// BM_PanelRender times one panel's pixels alone, per filter and zoom.
// Run with QT_QPA_PLATFORM=offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "engine/resample_region.h"
#include "operations/io/image_io.h"
#include "photo_like_image.h"
#include "resize/preview/frm_preview.h"
#include "resize/preview/preview_panel.h"
#include "resize/preview/preview_pixels.h"
#include "shell/gui/image_view.h"
#include "shell/gui/zoomed_pixels.h"

namespace {

using namespace vorn;

QApplication& Application() {
  static int argc = 1;
  static char name[] = "filter_preview_bench";
  static char* argv[] = {name, nullptr};
  static auto* application = new QApplication(argc, argv);
  return *application;
}

const std::string& PreviewFile() {
  static QTemporaryDir folder;
  static const std::string file = folder.path().toStdString() + "/A1.bmp";
  static bool written = false;
  if (!written) {
    TImageIO writer(&bench::PhotoLikeImage());
    writer.SaveToFile(file);
    written = true;
  }
  return file;
}

bool AllPanelsHavePixels(TfrmPreview& preview) {
  for (PreviewPanel* panel : preview.Panels()) {
    const TImageView& view = *panel->View();
    if (!preview.Pixels().HasPixelsFor(view.Zoom() == 100.0 ? rfNone : panel->Filter(), view.ScaledPixelSize(),
                                       view.VisibleScaledArea())) {
      return false;
    }
  }
  return true;
}

// Paints every panel (which asks for its pixels), waits for the pixels of
// the parts shown, and paints again with them: what the user sees.
void DrawAllPanels(TfrmPreview& preview) {
  preview.repaint();
  while (!AllPanelsHavePixels(preview)) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
  preview.repaint();
}

// The margins around the parts shown, rendered after them.
void WaitForMargins(TfrmPreview& preview) {
  while (!preview.Pixels().IsIdle()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

void BM_OpenPreview(benchmark::State& state) {
  Application();
  const std::string& file = PreviewFile();
  const auto zoom = static_cast<float>(state.range(0));
  double readMs = 0, shownMs = 0;
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    TfrmPreview preview(file, nullptr, {}, zoom);
    readMs += static_cast<double>(clock.nsecsElapsed()) / 1e6;
    preview.show();
    DrawAllPanels(preview);
    shownMs += static_cast<double>(clock.nsecsElapsed()) / 1e6;
    WaitForMargins(preview);
  }
  state.counters["read_ms"] = readMs / static_cast<double>(state.iterations());
  state.counters["shown_ms"] = shownMs / static_cast<double>(state.iterations());
}
BENCHMARK(BM_OpenPreview)->Arg(25)->Arg(400)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// One drag step of `step` pixels on the first view, from the middle of the
// picture; the others follow and every panel is drawn again.
void BM_PanStep(benchmark::State& state) {
  Application();
  const auto zoom = static_cast<float>(state.range(0));
  const int step = static_cast<int>(state.range(1));
  TfrmPreview preview(PreviewFile(), nullptr, {}, zoom);
  preview.show();
  TImageView& first = *preview.Panels()[0]->View();
  first.SetOrigin({first.horizontalScrollBar()->maximum() / 2, first.verticalScrollBar()->maximum() / 2});
  preview.imgNearestViewChange(first);
  DrawAllPanels(preview);
  WaitForMargins(preview);
  double stepMs = 0;
  int renders = 0, direction = 1;
  for (auto _ : state) {
    const int before = preview.Pixels().RendersStarted();
    QElapsedTimer clock;
    clock.start();
    // As a drag moves the view: the scroll bars, then OriginChanged.
    first.horizontalScrollBar()->setValue(first.Origin().x() + direction * step);
    DrawAllPanels(preview);
    stepMs += static_cast<double>(clock.nsecsElapsed()) / 1e6;
    WaitForMargins(preview);
    renders += preview.Pixels().RendersStarted() - before;
    direction = -direction;
  }
  state.counters["step_ms"] = stepMs / static_cast<double>(state.iterations());
  state.counters["renders"] = static_cast<double>(renders) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PanStep)
    ->Args({25, 8})
    ->Args({25, 160})
    ->Args({400, 8})
    ->Args({400, 160})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20);

// One panel's render on its own, on one thread: a 305 x 305 window (a
// 153-pixel view with its margin) in the middle of the scaled picture.
void BM_PanelRender(benchmark::State& state) {
  TIEBitmap& photo = bench::PhotoLikeImage();
  const auto filter = static_cast<TResampleFilter>(state.range(0));
  const auto zoom = static_cast<double>(state.range(1));
  const int width = ZoomedLength(photo.Width(), zoom), height = ZoomedLength(photo.Height(), zoom);
  const RegionResampler resampler(photo.Width(), photo.Height(), width, height, filter);
  const PixelRegion region{width / 2 - 152, height / 2 - 152, width / 2 + 153, height / 2 + 153};
  for (auto _ : state) {
    TIEBitmap window;
    resampler.Render(photo, region, window);
    benchmark::DoNotOptimize(window.Row(0));
  }
}
BENCHMARK(BM_PanelRender)
    ->ArgsProduct({{rfNearest, rfBilinear, rfBicubic, rfTriangle, rfBell, rfBSpline, rfLanczos3, rfMitchell, rfHermite},
                   {25, 400}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
