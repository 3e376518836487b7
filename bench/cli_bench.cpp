// `vorn resize -s A -s B -s C`: three sizes from one decode per photo,
// against three separate runs that decode every photo three times. Twenty
// 24-megapixel JPEGs, one thread, so the figure is the work per photo.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/size_rule.h"
#include "operations/io/image_io.h"
#include "photo_like_image.h"
#include "resize/files/resize_file_job.h"

namespace vorn::cli {
namespace {

namespace fs = std::filesystem;

constexpr int kPhotos = 20;

const fs::path& Folder() {
  static const fs::path folder = fs::temp_directory_path() / ("vorn-cli-bench-" + std::to_string(::getpid()));
  return folder;
}

const std::vector<std::string>& Photos() {
  static std::vector<std::string> photos;
  if (photos.empty()) {
    fs::create_directories(Folder());
    TIEBitmap& image = bench::PhotoLikeImage();
    TImageIO io(&image);
    io.Params().JPEG_Quality = 90;
    for (int i = 0; i < kPhotos; ++i) {
      photos.push_back((Folder() / ("photo" + std::to_string(i) + ".jpg")).string());
      io.SaveToFile(photos.back());
    }
  }
  return photos;
}

// The web sizes a gallery wants: a large view, a medium one, a square thumb.
std::vector<SizeRule> GallerySizes() {
  std::vector<SizeRule> sizes(3);
  sizes[0].kind = sizes[1].kind = SizeRuleKind::LongEdge;
  sizes[0].edge = 2048;
  sizes[1].edge = 1024;
  sizes[2].kind = SizeRuleKind::Fill;
  ParseBox("256x256", "-s", sizes[2].width, sizes[2].height);
  return sizes;
}

OutputChooser WriteInto(const std::string& folder) {
  return [folder](int size, PixelSize) {
    OutputChoice choice;
    choice.path = (Folder() / folder / std::to_string(size) / "out.jpg").string();
    return choice;
  };
}

void BM_ThreeSizesOneDecode(benchmark::State& state) {
  const auto& photos = Photos();
  const auto sizes = GallerySizes();
  for (auto _ : state) {
    for (const auto& photo : photos) benchmark::DoNotOptimize(RunResizeJob(photo, sizes, {}, WriteInto("one")));
  }
  state.SetItemsProcessed(state.iterations() * kPhotos);
}

void BM_ThreeSeparateRuns(benchmark::State& state) {
  const auto& photos = Photos();
  const auto sizes = GallerySizes();
  for (auto _ : state) {
    for (const auto& size : sizes) {
      for (const auto& photo : photos) benchmark::DoNotOptimize(RunResizeJob(photo, {size}, {}, WriteInto("three")));
    }
  }
  state.SetItemsProcessed(state.iterations() * kPhotos);
}

BENCHMARK(BM_ThreeSizesOneDecode)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(2);
BENCHMARK(BM_ThreeSeparateRuns)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(2);

}  // namespace
}  // namespace vorn::cli

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(vorn::cli::Folder());
  return 0;
}
