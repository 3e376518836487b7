// Times ResampleInto for the nine filters of the filter list plus fast
// linear on a 6000 x 4000 photograph-like picture: shrinking it to
// 1500 x 1000, and enlarging a 1500 x 1000 crop to 3000 x 2000, on one
// thread and on all cores. scripts/bench compares the results with the
// libraries users would otherwise pick.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "engine/resample.h"
#include "engine/threads/engine_threads.h"

namespace vorn {
namespace {

constexpr int kPhotoWidth = 6000;
constexpr int kPhotoHeight = 4000;

// Smooth colour gradients, a few soft shapes and sensor-like noise: the
// kind of content that keeps every tap of a kernel busy.
void PaintPhotograph(TIEBitmap& image, int width, int height) {
  image.SetFileThreshold(1 << 30);
  image.Allocate(width, height, ieRGB24);
  std::minstd_rand random(42);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = image.Row(y);
    const float v = float(y) / height;
    for (int x = 0; x < width; ++x) {
      const float u = float(x) / width;
      const float shape = 40.0f * std::sin(9.0f * u + 4.0f * v) * std::cos(7.0f * v - 3.0f * u);
      const float base[3] = {60.0f + 120.0f * v + shape, 90.0f + 100.0f * u - shape, 200.0f - 150.0f * u * v + shape};
      for (int c = 0; c < 3; ++c) {
        const float grain = float(random() % 25) - 12.0f;
        row[3 * x + c] = static_cast<std::uint8_t>(std::clamp(base[c] + grain, 0.0f, 255.0f));
      }
    }
  }
}

TIEBitmap& Photograph() {
  static TIEBitmap photo;
  if (photo.Width() == 0) PaintPhotograph(photo, kPhotoWidth, kPhotoHeight);
  return photo;
}

// The top-left 1500 x 1000 of the photograph.
TIEBitmap& Crop() {
  static TIEBitmap crop;
  if (crop.Width() == 0) {
    TIEBitmap& photo = Photograph();
    crop.SetFileThreshold(1 << 30);
    crop.Allocate(1500, 1000, ieRGB24);
    for (int y = 0; y < 1000; ++y) std::copy_n(photo.Row(y), 3 * 1500, crop.Row(y));
  }
  return crop;
}

struct NamedFilter {
  const char* name;
  TResampleFilter filter;
};

// The filter list's nine entries, then fast linear.
constexpr NamedFilter kFilters[] = {
    {"nearest", rfNearest}, {"bilinear", rfBilinear},     {"bicubic", rfBicubic},   {"triangle", rfTriangle},
    {"bell", rfBell},       {"bspline", rfBSpline},       {"lanczos3", rfLanczos3}, {"mitchell", rfMitchell},
    {"hermite", rfHermite}, {"fastlinear", rfFastLinear},
};

void RunResample(benchmark::State& state, TResampleFilter filter, bool shrink, int threads) {
  TIEBitmap& source = shrink ? Photograph() : Crop();
  const int width = shrink ? 1500 : 3000, height = shrink ? 1000 : 2000;
  SetEngineThreads(threads);
  TIEBitmap dest;
  dest.SetFileThreshold(1 << 30);
  for (auto _ : state) {
    ResampleInto(source, dest, width, height, filter, nullptr, nullptr);
    benchmark::DoNotOptimize(dest.Row(0));
  }
  SetEngineThreads(0);
}

// The area filters run exactly in float or double when the ratios are
// short binary fractions (as 4 and 1/2 above); these sizes need the
// extended-precision walk.
void RegisterOddRatios() {
  for (const NamedFilter& f : {kFilters[1], kFilters[2]}) {
    for (bool shrink : {true, false}) {
      const std::string name = std::string(shrink ? "shrink-odd/" : "enlarge-odd/") + f.name + "/1";
      benchmark::RegisterBenchmark(name.c_str(),
                                   [=](benchmark::State& state) {
                                     TIEBitmap& source = shrink ? Photograph() : Crop();
                                     SetEngineThreads(1);
                                     TIEBitmap dest;
                                     dest.SetFileThreshold(1 << 30);
                                     for (auto _ : state) {
                                       ResampleInto(source, dest, shrink ? 1700 : 2900, shrink ? 1133 : 1933, f.filter,
                                                    nullptr, nullptr);
                                       benchmark::DoNotOptimize(dest.Row(0));
                                     }
                                     SetEngineThreads(0);
                                   })
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime()
          ->MinTime(0.5);
    }
  }
}

void RegisterAll() {
  for (const NamedFilter& f : kFilters) {
    for (bool shrink : {true, false}) {
      for (int threads : {1, 0}) {
        const std::string name = std::string(shrink ? "shrink/" : "enlarge/") + f.name + (threads == 1 ? "/1" : "/all");
        benchmark::RegisterBenchmark(name.c_str(),
                                     [=](benchmark::State& state) { RunResample(state, f.filter, shrink, threads); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MinTime(0.5);
      }
    }
  }
}

}  // namespace
}  // namespace vorn

int main(int argc, char** argv) {
  vorn::RegisterAll();
  vorn::RegisterOddRatios();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
