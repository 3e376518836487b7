// `vorn resize` and `vorn info` with WebP, AVIF, HEIF and JPEG XL: the
// writer options, conversions both ways, and the options' checks.
#include "cli/format_options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "operations/io/image_io.h"
#include "operations/io/io_test_util.h"
#include "tool_runner.h"

namespace vorn::cli {
namespace {

// The quality option is added to the format options here, but the cases below do not pass it as a
// word; they hand their quality straight to ApplyFormatOptions.
ParsedArgs Parse(const std::vector<std::string>& words) {
  std::vector<OptionSpec> specs = FormatOptionSpecs();
  specs.push_back({"quality", 'Q', true});
  return ParseArgs(words, specs);
}

TEST(FormatOptions, QualityAndSwitchesReachTheParameters) {
  struct TCase {
    std::vector<std::string> words;
    std::optional<int> quality;
    int webp, avif, avifSpeed;
    double jxl;
    bool webpLossless, avifLossless;
  };
  // Without a quality the defaults remain. A quality of 90 goes to WebP and AVIF as it is and
  // leaves the JPEG XL distance at 1.0, while 100 turns the distance into 0.0. An explicit
  // distance of 2.5 wins over quality 50, and --jxl-lossless gives 0.0 even with quality 70.
  const TCase cases[] = {
      {{}, std::nullopt, 80, 60, 6, 1.0, false, false},
      {{}, 90, 90, 90, 6, 1.0, false, false},
      {{}, 100, 100, 100, 6, 0.0, false, false},
      {{"--jxl-distance", "2.5"}, 50, 50, 50, 6, 2.5, false, false},
      {{"--webp-lossless", "--avif-lossless", "--avif-speed", "9", "--jxl-lossless"}, 70, 70, 70, 9, 0.0, true, true},
  };
  for (const TCase& c : cases) {
    TIOParamsVals params;
    ApplyFormatOptions(ReadFormatOptions(Parse(c.words)), c.quality, params);
    EXPECT_EQ(params.WEBP_Quality, c.webp);
    EXPECT_EQ(params.AVIF_Quality, c.avif);
    EXPECT_EQ(params.AVIF_Speed, c.avifSpeed);
    EXPECT_DOUBLE_EQ(params.JXL_Distance, c.jxl);
    EXPECT_EQ(params.WEBP_Lossless, c.webpLossless);
    EXPECT_EQ(params.AVIF_Lossless, c.avifLossless);
    EXPECT_EQ(params.JPEG_Quality, 80) << "JPEG's quality is the JPEG options' business";
  }
  EXPECT_THROW(ReadFormatOptions(Parse({"--avif-speed", "11"})), UsageError);
  // A distance of 0 cannot be typed, although quality 100 and --jxl-lossless both lead to it.
  // Naming a distance together with the lossless switch is refused as a contradiction.
  EXPECT_THROW(ReadFormatOptions(Parse({"--jxl-distance", "0"})), UsageError);
  EXPECT_THROW(ReadFormatOptions(Parse({"--jxl-distance", "1", "--jxl-lossless"})), UsageError);
}

// The scratch folder carries the process id, so test processes running side by side do not share
// it. Tests within one process use the same name one after another, which is why TearDown removes
// it.
class FormatTool : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_ = std::filesystem::temp_directory_path() / ("vorn-formats-" + std::to_string(::getpid()));
    std::filesystem::create_directories(scratch_);
  }
  void TearDown() override { std::filesystem::remove_all(scratch_); }
  std::string At(const std::string& name) const { return (scratch_ / name).string(); }
  test::ToolRun Run(const std::vector<std::string>& args) const { return test::RunTool(args, scratch_); }

  std::filesystem::path scratch_;
};

void Save(TIEBitmap& image, const std::string& path) {
  TImageIO io(&image);
  io.SaveToFile(path);
  // A failed assertion here leaves only this helper; the calling test goes on.
  ASSERT_FALSE(io.Aborted()) << path;
}

std::unique_ptr<TIEBitmap> LoadPicture(const std::string& path) {
  auto image = std::make_unique<TIEBitmap>();
  TImageIO io(image.get());
  io.LoadFromFile(path);
  // An EXPECT, since the ASSERT macros can be used only in functions returning void. The caller
  // gets the picture even after a failed load.
  EXPECT_FALSE(io.Aborted()) << path << ": " << io.AbortReason();
  return image;
}

// Each output is the next step's input, so a loss in any step would be carried to the end and one
// comparison with the source covers the whole chain.
TEST_F(FormatTool, LosslessConversionsBetweenTheFormatsKeepEveryPixel) {
  TIEBitmap source;
  test::AllocateOnHeap(source, 23, 17, ieRGB24);
  // The largest values are 22 * 11 = 242 and 16 * 13 = 208, so neither wraps around in a byte.
  test::PaintRGB(source, [](int x, int y) {
    return RgbTriple{static_cast<std::uint8_t>(x * 11), static_cast<std::uint8_t>(y * 13), 77};
  });
  Save(source, At("in.png"));
  const std::vector<std::string> chain = {"in.png", "a.webp", "b.jxl", "c.avif", "d.png"};
  const std::vector<std::string> lossless = {"--webp-lossless", "--jxl-lossless", "--avif-lossless"};
  // Five names make four conversions, hence the bound on i + 1.
  for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
    std::vector<std::string> args = {"resize", "-q", "--scale", "100%", "-o", At(chain[i + 1]), At(chain[i])};
    // Every step gets the three switches, so the tool must also accept those that do not concern
    // the format being written.
    args.insert(args.end(), lossless.begin(), lossless.end());
    const test::ToolRun run = Run(args);
    ASSERT_EQ(run.exitCode, 0) << chain[i + 1] << ": " << run.err;
  }
  auto last = LoadPicture(At("d.png"));
  EXPECT_TRUE(test::SamePixels(*last, source));
}

TEST_F(FormatTool, QualityReachesLossyOutputsAndInfoNamesTheFormats) {
  TIEBitmap source;
  test::AllocateOnHeap(source, 64, 48, ieRGB24);
  // The squares wrap around at 256 and the exclusive-or breaks up the gradient. Such detail costs
  // many bytes at high quality, so the sizes for 20 and 95 clearly differ.
  test::PaintRGB(source, [](int x, int y) {
    return RgbTriple{static_cast<std::uint8_t>(x * x + y), static_cast<std::uint8_t>(y * 5 ^ x * 3), 40};
  });
  Save(source, At("in.png"));
  for (const char* name : {"q.webp", "q.avif", "q.jxl"}) {
    ASSERT_EQ(Run({"resize", "-q", "--scale", "100%", "-Q", "20", "-o", At(std::string("low-") + name), At("in.png")})
                  .exitCode,
              0);
    ASSERT_EQ(Run({"resize", "-q", "--scale", "100%", "-Q", "95", "-o", At(std::string("high-") + name), At("in.png")})
                  .exitCode,
              0);
    EXPECT_LT(std::filesystem::file_size(At(std::string("low-") + name)),
              std::filesystem::file_size(At(std::string("high-") + name)))
        << name;
  }
  const test::ToolRun info = Run({"info", At("low-q.webp"), At("low-q.avif"), At("low-q.jxl")});
  ASSERT_EQ(info.exitCode, 0) << info.err;
  for (const char* format : {"\"format\":\"webp\"", "\"format\":\"avif\"", "\"format\":\"jxl\""}) {
    EXPECT_NE(info.out.find(format), std::string::npos) << format << " in " << info.out;
  }
  // A bad option value must make the tool itself exit with an error, not just the option reader
  // throw.
  EXPECT_NE(Run({"resize", "-q", "--scale", "100%", "--avif-speed", "12", "-o", At("x.avif"), At("in.png")}).exitCode,
            0);
}

}  // namespace
}  // namespace vorn::cli
