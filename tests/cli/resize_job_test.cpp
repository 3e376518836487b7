// The per-file job on its own: one decode for every size.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "bitmap_test_util.h"
#include "cli/size_rule.h"
#include "resize/files/resize_file_job.h"
#include "tool_runner.h"

namespace vorn::cli {
namespace {

namespace fs = std::filesystem;

OutputChoice WriteTo(const fs::path& path) {
  OutputChoice choice;
  choice.path = path.string();
  return choice;
}

// Runs one job with three sizes, then three jobs with one size each, and compares the files byte
// for byte, so nothing one size does to the shared decoded picture may leak into the next.
TEST(ResizeJob, ThreeSizesFromOneDecodeWriteWhatThreeJobsWrite) {
  const fs::path dir = fs::temp_directory_path() / ("vorn-job-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  TIEBitmap image;
  test::AllocateOnHeap(image, 50, 40, ieRGB24);
  // At 50x40 the largest values are 49 * 5 = 245 and 39 * 6 = 234, so both gradients stay within a
  // byte and never wrap.
  test::PaintRGB(image, [](int x, int y) { return RgbTriple{std::uint8_t(x * 5), std::uint8_t(y * 6), 77}; });
  const std::string source = (dir / "s.jpg").string();
  TImageIO(&image).SaveToFile(source);

  std::vector<SizeRule> sizes(3);
  sizes[0].kind = SizeRuleKind::LongEdge;
  sizes[0].edge = 30;
  sizes[1].kind = SizeRuleKind::Fill;
  ParseBox("12x12", "-s", sizes[1].width, sizes[1].height);
  sizes[2].kind = SizeRuleKind::Scale;
  sizes[2].percent = 20;
  int decodes = 0;
  // Wraps the real loader; a job that decoded once per size would leave the count at 3.
  const SourceLoader counting = [&](TImageIO& io, const std::string& path) {
    ++decodes;
    return LoadForJob(io, path);
  };
  // `prefix` is captured by value because the returned chooser outlives this call's parameter.
  const auto to = [&](const std::string& prefix) {
    return [&dir, prefix](int size, PixelSize) { return WriteTo(dir / (prefix + std::to_string(size) + ".jpg")); };
  };
  const JobReport together = RunResizeJob(source, sizes, {}, to("together"), counting);
  EXPECT_EQ(decodes, 1);
  ASSERT_EQ(together.outputs.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    // A job with one size passes index 0 each time, so the file name takes the loop's `i` instead.
    const JobReport alone = RunResizeJob(source, {sizes[static_cast<std::size_t>(i)]}, {}, [&](int, PixelSize) {
      return WriteTo(dir / ("alone" + std::to_string(i) + ".jpg"));
    });
    EXPECT_EQ(together.outputs[static_cast<std::size_t>(i)].action, OutputAction::Write);
    EXPECT_GT(together.outputs[static_cast<std::size_t>(i)].bytes, 0);
    EXPECT_EQ(test::ReadFileBytes(dir / ("together" + std::to_string(i) + ".jpg")),
              test::ReadFileBytes(dir / ("alone" + std::to_string(i) + ".jpg")))
        << i;
  }
  // From 50x40: a long edge of 30 scales by 0.6 to 30x24, fill gives exactly its box, and 20
  // percent gives 10x8.
  EXPECT_EQ(together.outputs[0].written, (PixelSize{30, 24}));
  EXPECT_EQ(together.outputs[1].written, (PixelSize{12, 12}));
  EXPECT_EQ(together.outputs[2].written, (PixelSize{10, 8}));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace vorn::cli
