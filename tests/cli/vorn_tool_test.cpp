// Runs the built `vorn` executable on small files and checks its results
// against the engine called in-process: the tool must be exactly the engine.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "bitmap_test_util.h"
#include "cli/filter_names.h"
#include "operations/geometry_ops.h"
#include "operations/image_proc.h"
#include "operations/io/image_io.h"
#include "tool_runner.h"

namespace vorn {
namespace {

namespace fs = std::filesystem;

using RunResult = test::ToolRun;
constexpr auto ReadAll = test::ReadFileBytes;

// Each test gets a folder of its own: MakePicture writes inputs there, Run starts the tool on
// them, and Load with ExpectSamePixels holds the output against the same operation done in this
// process. Nothing is kept between tests, so they can run in any order.
class VornTool : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time apart, the test name keeps
    // tests within one process apart.
    dir_ = fs::temp_directory_path() / ("vorn-cli-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids come round again, so a folder left by a killed run could hold old outputs that
    // would satisfy the exists checks below.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  RunResult Run(const std::vector<std::string>& args) { return test::RunTool(args, dir_); }

  // A pixel-coded colour picture: every pixel tells where it came from.
  std::string MakePicture(const std::string& name, int width, int height) {
    TIEBitmap image;
    test::AllocateOnHeap(image, width, height, ieRGB24);
    test::PaintRGB(image, [](int x, int y) {
      // The casts wrap modulo 256. Pixel (2, 3) becomes red 2*37+3 = 77, green 3*29+7 = 94 and
      // blue 78 ^ 0x5A = 20, so a shifted or swapped pixel shows up as a wrong value.
      return RgbTriple{std::uint8_t(x * 37 + y), std::uint8_t(y * 29 + 7), std::uint8_t((x * y * 13) ^ 0x5A)};
    });
    TImageIO io(&image);
    // The name may hold a subfolder, which the caller has to create first.
    const std::string path = (dir_ / name).string();
    io.SaveToFile(path);
    // ASSERT macros need a void function, and this one returns the path; a failed save marks the
    // test as failed but lets it go on.
    EXPECT_FALSE(io.Aborted());
    return path;
  }

  static void Load(const std::string& path, TIEBitmap& image) {
    TImageIO io(&image);
    io.LoadFromFile(path);
    // A failure here returns from Load only; the calling test carries on with whatever the image
    // holds.
    ASSERT_FALSE(io.Aborted()) << path;
  }

  static void ExpectSamePixels(TIEBitmap& have, TIEBitmap& expected, const std::string& what) {
    // Size and kind come first because the loop below reads both images with the width, height and
    // bit count of the first.
    ASSERT_EQ(have.Width(), expected.Width()) << what;
    ASSERT_EQ(have.Height(), expected.Height()) << what;
    ASSERT_EQ(have.Kind(), expected.Kind()) << what;
    // Rounds up to whole bytes: 7 pixels of 24 bits give (168+7)/8 = 21. Anything a row stores
    // beyond its pixels is left out of the comparison.
    const int bytes = (have.Width() * have.BitCount() + 7) / 8;
    for (int y = 0; y < have.Height(); ++y) {
      const std::vector<std::uint8_t> row(have.Row(y), have.Row(y) + bytes);
      const std::vector<std::uint8_t> want(expected.Row(y), expected.Row(y) + bytes);
      ASSERT_EQ(row, want) << what << ", row " << y;
    }
  }

  fs::path dir_;
};

TEST_F(VornTool, EveryFilterGivesTheEngineResult) {
  // Going from 13x9 to 7x17 shrinks across and enlarges down, so one run takes each filter in both
  // directions.
  const std::string source = MakePicture("photo.ppm", 13, 9);
  const char* filters[] = {"none",    "triangle", "hermite",    "bell",     "bspline", "lanczos3",  "mitchell",
                           "nearest", "linear",   "fastlinear", "bilinear", "bicubic", "projectbw", "projectwb"};
  for (const char* filter : filters) {
    const std::string output = (dir_ / (std::string(filter) + ".ppm")).string();
    const RunResult run = Run({"resize", "-q", "-W", "7", "-H", "17", "-f", filter, "-o", output, source});
    // This also guards the dereference below: a filter name the tool rejects ends the test here.
    ASSERT_EQ(run.exitCode, 0) << filter << ": " << run.err;
    TIEBitmap have, expected;
    Load(output, have);
    // The expected image starts as the source read back from disk and is resampled in place, so
    // both sides have passed through the same file reader.
    Load(source, expected);
    TImageProc(&expected).Resample(7, 17, *cli::FilterFromName(filter));
    ExpectSamePixels(have, expected, filter);
  }
}

TEST_F(VornTool, SizeRulesThroughTheOptions) {
  const std::string source = MakePicture("wide.ppm", 40, 30);
  struct Case {
    std::vector<std::string> size;
    int width, height;
  };
  // The source is 40x30. A side of -1 follows the other in proportion: height 15 gives 40*15/30 =
  // 20. A side of 0, or one not given, keeps the source's length. With -8 and height 3 the
  // proportional width would be 4, but 8 is expected.
  const Case cases[] = {
      {{"-W", "-1", "-H", "15"}, 20, 15}, {{"--width=20", "--height=-1"}, 20, 15},
      {{"-W", "0", "-H", "5"}, 40, 5},    {{"-W", "-8", "-H", "-2"}, 40, 30},  // both negative: unchanged
      {{"-W", "-8", "-H", "3"}, 8, 3},    {{"-H", "6"}, 40, 6},
  };
  for (const auto& c : cases) {
    // Every case writes the same out.ppm, so the tool must replace an earlier output without
    // --overwrite; only inputs are protected.
    std::vector<std::string> args = {"resize", "-q", "-f", "none", "-o", (dir_ / "out.ppm").string()};
    args.insert(args.end(), c.size.begin(), c.size.end());
    args.push_back(source);
    const RunResult run = Run(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    TIEBitmap result;
    Load((dir_ / "out.ppm").string(), result);
    EXPECT_EQ(result.Width(), c.width) << c.size[0] << " " << c.size[1];
    EXPECT_EQ(result.Height(), c.height) << c.size[0] << " " << c.size[1];
  }
}

TEST_F(VornTool, DefaultOutputFolderBesideEachSource) {
  const std::string a = MakePicture("a.ppm", 10, 10);
  fs::create_directories(dir_ / "sub");
  const std::string b = MakePicture("sub/b.ppm", 10, 10);
  // Neither -o nor -q is given: the folder name comes from the target size, and the silence
  // checked below is not owed to the quiet option.
  const RunResult run = Run({"resize", "-W", "4", "-H", "3", a, b});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(fs::exists(dir_ / "resized to 4x3" / "a.ppm"));
  EXPECT_TRUE(fs::exists(dir_ / "sub" / "resized to 4x3" / "b.ppm"));
  EXPECT_TRUE(run.out.empty());
  EXPECT_TRUE(run.err.empty()) << "no progress line when not on a terminal";
}

TEST_F(VornTool, ParallelRunsWriteIdenticalBytes) {
  std::vector<std::string> sources;
  // The sizes run from 31x17 to 36x27, all different, so outputs swapped between threads would not
  // go unnoticed.
  for (int i = 0; i < 6; ++i) sources.push_back(MakePicture("p" + std::to_string(i) + ".ppm", 31 + i, 17 + 2 * i));
  for (const char* threads : {"1", "4"}) {
    std::vector<std::string> args = {"resize", "-q",       "-j", threads,
                                     "-W",     "19",       "-H", "-1",
                                     "-f",     "lanczos3", "-o", (dir_ / ("j" + std::string(threads))).string()};
    args.insert(args.end(), sources.begin(), sources.end());
    ASSERT_EQ(Run(args).exitCode, 0);
  }
  for (int i = 0; i < 6; ++i) {
    const std::string name = "p" + std::to_string(i) + ".ppm";
    EXPECT_EQ(ReadAll(dir_ / "j1" / name), ReadAll(dir_ / "j4" / name)) << name;
  }
}

TEST_F(VornTool, RefusesToReplaceAnInputUnlessAskedTo) {
  const std::string source = MakePicture("keep.ppm", 8, 8);
  const std::string before = ReadAll(source);
  // Output and input are the same path. The refusal exits with 1, not the 2 of a usage error, and
  // names the option that would allow it.
  const RunResult refused = Run({"resize", "-q", "-W", "4", "-H", "4", "-o", source, source});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.err.find("--overwrite"), std::string::npos);
  EXPECT_EQ(ReadAll(source), before);
  const RunResult editRefused = Run({"edit", "negative", "-o", source, source});
  EXPECT_EQ(editRefused.exitCode, 1);
  EXPECT_EQ(ReadAll(source), before);

  ASSERT_EQ(Run({"resize", "-q", "-W", "4", "-H", "4", "--overwrite", "-o", source, source}).exitCode, 0);
  TIEBitmap replaced;
  Load(source, replaced);
  EXPECT_EQ(replaced.Width(), 4);
}

TEST_F(VornTool, ACorruptFileIsReportedAndTheOthersAreDone) {
  const std::string good1 = MakePicture("good1.ppm", 8, 8);
  const std::string good2 = MakePicture("good2.ppm", 8, 8);
  const fs::path bad = dir_ / "bad.ppm";
  // The header promises 8*8*3 = 192 bytes and 20 follow. The temporary stream closes at the end of
  // this statement, so the file is complete before the tool starts.
  std::ofstream(bad) << "P6\n8 8\n255\n" << std::string(20, '\x7f');  // truncated pixel data
  const fs::path missing = dir_ / "missing.ppm";
  const fs::path noWriter = dir_ / "out";
  // The two failing files stand between the good ones, so good2.ppm shows that work goes on after
  // a failure. With several sources, -o names a folder, which the tool creates.
  const RunResult run = Run(
      {"resize", "-q", "-W", "4", "-H", "4", "-o", noWriter.string(), good1, bad.string(), missing.string(), good2});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("bad.ppm"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("missing.ppm"), std::string::npos) << run.err;
  EXPECT_TRUE(fs::exists(noWriter / "good1.ppm"));
  EXPECT_TRUE(fs::exists(noWriter / "good2.ppm"));
  // A picture that could only be read in part must leave no output at all.
  EXPECT_FALSE(fs::exists(noWriter / "bad.ppm"));
  EXPECT_FALSE(fs::exists(noWriter / "missing.ppm"));
}

TEST_F(VornTool, AnExtensionWithoutWriterWritesNothing) {
  const std::string source = MakePicture("s.ppm", 8, 8);
  const RunResult run = Run({"resize", "-q", "-W", "4", "-H", "4", "-o", (dir_ / "s.xyz").string(), source});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_FALSE(fs::exists(dir_ / "s.xyz"));
}

TEST_F(VornTool, EachEditGivesTheEngineResult) {
  const std::string source = MakePicture("edit.ppm", 12, 10);
  // The words of op go to the command line unchanged, and expected makes the matching engine call.
  struct Case {
    std::vector<std::string> op;
    std::function<void(TImageProc&)> expected;
  };
  const Case cases[] = {
      {{"gray"}, [](TImageProc& p) { p.ConvertToGray(); }},
      {{"negative"}, [](TImageProc& p) { p.Negative(); }},
      {{"equalize"}, [](TImageProc& p) { p.HistAutoEqualize(); }},
      {{"whitebalance"}, [](TImageProc& p) { p.WhiteBalance_AutoWhite(); }},
      {{"autogain"}, [](TImageProc& p) { p.AdjustGainOffset(); }},
      {{"sharpen", "--factor", "10", "--passes", "2"}, [](TImageProc& p) { p.Sharpen(10, 2); }},
      {{"blur", "--radius", "1.5"}, [](TImageProc& p) { p.Blur(1.5); }},
      {{"rotate", "--angle", "30"},
       [](TImageProc& p) {
         // No colour is passed to the tool, so this pins white as its default background.
         p.Rotate(30, RgbTriple{255, 255, 255});
       }},
      {{"rotate", "--angle", "-90"},
       [](TImageProc& p) {
         // The leading minus must be read as the value of --angle, not as another option.
         p.Rotate(-90, RgbTriple{255, 255, 255});
       }},
      {{"flip", "--horizontal"}, [](TImageProc& p) { p.Flip(fdHorizontal); }},
      {{"flip", "--vertical"}, [](TImageProc& p) { p.Flip(fdVertical); }},
  };
  for (const auto& c : cases) {
    const std::string output = (dir_ / "edited.ppm").string();
    std::vector<std::string> args = {"edit"};
    args.insert(args.end(), c.op.begin(), c.op.end());
    args.insert(args.end(), {"-o", output, source});
    const RunResult run = Run(args);
    ASSERT_EQ(run.exitCode, 0) << c.op[0] << ": " << run.err;
    TIEBitmap have, expected;
    Load(output, have);
    Load(source, expected);
    TImageProc proc(&expected);
    c.expected(proc);
    ExpectSamePixels(have, expected, c.op[0]);
  }
}

TEST_F(VornTool, InfoPrintsOneJsonLinePerFile) {
  const std::string colour = MakePicture("c.ppm", 5, 4);
  const fs::path bilevel = dir_ / "b.pbm";
  // Rows of one-bit pixels fill whole bytes: 9 pixels take 2, so two rows need 4.
  std::ofstream(bilevel, std::ios::binary) << "P4\n9 2\n" << std::string(4, '\xF0');
  const RunResult run = Run({"info", colour, bilevel.string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::istringstream lines(run.out);
  std::string first, second;
  std::getline(lines, first);
  std::getline(lines, second);
  // The whole line is compared, which fixes field order and spacing too. The path goes in as it
  // is, so it must hold nothing JSON would escape. A PPM file stores no resolution, so the 300 is
  // a default.
  EXPECT_EQ(first, "{\"file\":\"" + colour +
                       "\",\"format\":\"pnm\",\"width\":5,\"height\":4,\"kind\":\"rgb24\",\"alpha\":false,"
                       "\"dpi_x\":300,\"dpi_y\":300,\"bits_per_sample\":8,\"samples_per_pixel\":3,\"aborted\":false}");
  EXPECT_NE(second.find("\"kind\":\"bw1\""), std::string::npos) << second;
  EXPECT_NE(second.find("\"width\":9,\"height\":2"), std::string::npos) << second;
}

TEST_F(VornTool, InfoOnADamagedFileReportsAbortedAndFails) {
  const fs::path bad = dir_ / "bad.ppm";
  std::ofstream(bad, std::ios::binary) << "P6\n8 8\n255\n" << std::string(20, '\x7f');
  const RunResult run = Run({"info", bad.string()});
  EXPECT_EQ(run.exitCode, 1);
  // The JSON line is still printed for a damaged file; the failure shows in its aborted field, in
  // the error output and in the exit code.
  EXPECT_NE(run.out.find("\"aborted\":true"), std::string::npos) << run.out;
  EXPECT_NE(run.err.find("bad.ppm"), std::string::npos);
}

TEST_F(VornTool, UsageErrorsExitWithTwoAndAHint) {
  const std::string source = MakePicture("u.ppm", 4, 4);
  // Each entry has one mistake. Unlike resize, edit has no default output, so leaving out -o is an
  // error; flip needs a direction and rotate an angle.
  const std::vector<std::vector<std::string>> mistakes = {
      {},
      {"shrink", source},
      {"resize"},
      {"resize", "-f", "sinc", source},
      {"resize", "-W"},
      {"resize", "-W", "ten", source},
      {"resize", "-j", "0", source},
      {"edit", "negative", source},
      {"edit", "twirl", "-o", "x.ppm", source},
      {"edit", "flip", "-o", "x.ppm", source},
      {"edit", "rotate", "-o", "x.ppm", source},
      {"info"},
  };
  for (const auto& args : mistakes) {
    const RunResult run = Run(args);
    // The first entry is empty, so args[0] may not be read without the check.
    EXPECT_EQ(run.exitCode, 2) << (args.empty() ? "(none)" : args[0]) << " " << run.err;
    EXPECT_NE(run.err.find("--help"), std::string::npos) << run.err;
  }
}

TEST_F(VornTool, HelpAndVersion) {
  for (const char* command : {"resize", "edit", "info", "debug-view"}) {
    const RunResult run = Run({command, "--help"});
    EXPECT_EQ(run.exitCode, 0);
    // Help that was asked for goes to standard output with exit code 0, while the hint after a
    // mistake goes to the error output.
    EXPECT_NE(run.out.find(std::string("vorn ") + command), std::string::npos);
  }
  EXPECT_EQ(Run({"--help"}).exitCode, 0);
  const RunResult version = Run({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  // A reverse search from position 0 can match only there, so this tests for a prefix.
  EXPECT_EQ(version.out.rfind("vorn ", 0), 0u);
}

}  // namespace
}  // namespace vorn
