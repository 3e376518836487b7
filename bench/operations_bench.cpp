// Times every image operation on a 24-megapixel photo-sized image
// (6000 x 4000, 24-bit). Each iteration works on a fresh copy; the copy is
// not timed.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <random>

#include "operations/colour_ops.h"
#include "operations/geometry_ops.h"
#include "operations/neighbourhood_filters.h"
#include "photo_like_image.h"

namespace vorn {
namespace {

constexpr int kWidth = bench::kPhotoWidth, kHeight = bench::kPhotoHeight;
// The 24-bit source holds 6000 x 4000 x 3 = 72,000,000 bytes of pixels, well under 1 << 30 =
// 1,073,741,824.
constexpr std::int32_t kHeapOnly = 1 << 30;

// Each benchmark here copies from this one shared picture, so it must only be read: an operation
// run on it directly would change the input of those that follow.
TIEBitmap& SourceImage() { return bench::PhotoLikeImage(); }

// The operations change the picture in place, so the input must be restored before each call.
// Without that, a second Negative would undo the first and a second ConvertToGray would start from
// gray.
void RunOnCopies(benchmark::State& state, const std::function<void(TIEBitmap&)>& operation) {
  TIEBitmap work;
  work.SetFileThreshold(kHeapOnly);
  for (auto _ : state) {
    state.PauseTiming();
    // The first call also builds the source picture, and inside the pause that cost stays out of
    // the timing as well.
    work.Assign(SourceImage());
    state.ResumeTiming();
    operation(work);
    benchmark::DoNotOptimize(work.Row(0));
  }
  // Counts pixels, so the reported rate is pixels per second: 10 iterations give 240,000,000
  // items.
  state.SetItemsProcessed(state.iterations() * std::int64_t(kWidth) * kHeight);
}

void BM_ConvertToGray(benchmark::State& state) {
  RunOnCopies(state, [](TIEBitmap& image) { ConvertToGray(image, nullptr, nullptr); });
}
void BM_Negative(benchmark::State& state) {
  RunOnCopies(state, [](TIEBitmap& image) { Negative(image, nullptr, nullptr); });
}
void BM_HistAutoEqualize(benchmark::State& state) {
  RunOnCopies(state, [](TIEBitmap& image) { HistAutoEqualize(image, nullptr, nullptr); });
}
void BM_WhiteBalance_AutoWhite(benchmark::State& state) {
  RunOnCopies(state, [](TIEBitmap& image) { WhiteBalance_AutoWhite(image, nullptr, nullptr); });
}
void BM_AdjustGainOffset(benchmark::State& state) {
  RunOnCopies(state, [](TIEBitmap& image) { AdjustGainOffset(image, nullptr, nullptr); });
}
// Argument: the neighbourhood size N (1..8 in the program).
void BM_Sharpen(benchmark::State& state) {
  const auto neighbourhood = static_cast<int>(state.range(0));
  // The 10 is the same in each run, so the timings differ by neighbourhood alone.
  RunOnCopies(state, [=](TIEBitmap& image) { Sharpen(image, 10, neighbourhood, nullptr, nullptr); });
}
// Argument: the radius (1..100 in the program).
void BM_Blur(benchmark::State& state) {
  const auto radius = static_cast<double>(state.range(0));
  RunOnCopies(state, [=](TIEBitmap& image) { Blur(image, radius, nullptr, nullptr); });
}
void BM_FlipHorizontal(benchmark::State& state) {
  RunOnCopies(state, [](TIEBitmap& image) { Flip(image, fdHorizontal); });
}
void BM_FlipVertical(benchmark::State& state) {
  RunOnCopies(state, [](TIEBitmap& image) { Flip(image, fdVertical); });
}
// Argument: the angle in degrees (90 and 180 take the exact path).
void BM_Rotate(benchmark::State& state) {
  const auto angle = static_cast<double>(state.range(0));
  RunOnCopies(state, [=](TIEBitmap& image) { Rotate(image, angle, RgbTriple{255, 255, 255}, nullptr, nullptr); });
}

// Wall-clock time is reported, because the default CPU time covers the main thread only and would
// miss work done on other threads.
BENCHMARK(BM_ConvertToGray)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Negative)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HistAutoEqualize)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WhiteBalance_AutoWhite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AdjustGainOffset)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Sharpen)->Arg(1)->Arg(3)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
// Radii a factor of ten apart show how the cost grows with the radius.
BENCHMARK(BM_Blur)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FlipHorizontal)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FlipVertical)->Unit(benchmark::kMillisecond)->UseRealTime();
// 30 is the one angle here off the exact path, so it times the general rotation.
BENCHMARK(BM_Rotate)->Arg(90)->Arg(180)->Arg(30)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace vorn
