// Times loading and saving a 24-megapixel picture (6000 x 4000, 24-bit) as
// JPEG and PNG through TImageIO, with the default parameters (JPEG quality
// 80, PNG compression level 5, filter None). Saves include the safe-save
// steps (temporary file, sync, rename).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>

#include "operations/io/image_io.h"
#include "photo_like_image.h"

namespace vorn {
namespace {

constexpr int kWidth = bench::kPhotoWidth, kHeight = bench::kPhotoHeight;
constexpr std::int32_t kHeapOnly = 1 << 30;

TIEBitmap& SourceImage() { return bench::PhotoLikeImage(); }

// A folder for the benchmark's files, removed at exit.
const std::string& Folder() {
  static const struct Scratch {
    Scratch() {
      std::string pattern = (std::filesystem::temp_directory_path() / "vorn-io-bench-XXXXXX").string();
      path = mkdtemp(pattern.data());
    }
    ~Scratch() { std::filesystem::remove_all(path); }
    std::string path;
  } scratch;
  return scratch.path;
}

std::string FileFor(const char* extension) { return Folder() + "/picture" + extension; }

void Save(benchmark::State& state, const char* extension) {
  TImageIO io(&SourceImage());
  const std::string name = FileFor(extension);
  for (auto _ : state) io.SaveToFile(name);
  if (io.Aborted()) state.SkipWithError(io.AbortReason().c_str());
  state.SetItemsProcessed(state.iterations() * std::int64_t{kWidth} * kHeight);
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(name));
}

void Load(benchmark::State& state, const char* extension) {
  const std::string name = FileFor(extension);
  TImageIO writer(&SourceImage());
  writer.SaveToFile(name);
  TIEBitmap image;
  image.SetFileThreshold(kHeapOnly);
  TImageIO io(&image);
  for (auto _ : state) io.LoadFromFile(name);
  if (io.Aborted() || image.Width() != kWidth) state.SkipWithError("load failed");
  state.SetItemsProcessed(state.iterations() * std::int64_t{kWidth} * kHeight);
}

void BM_SaveJpeg(benchmark::State& state) { Save(state, ".jpg"); }
void BM_LoadJpeg(benchmark::State& state) { Load(state, ".jpg"); }
void BM_SavePng(benchmark::State& state) { Save(state, ".png"); }
void BM_LoadPng(benchmark::State& state) { Load(state, ".png"); }

BENCHMARK(BM_SaveJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SavePng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPng)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vorn
