/*
 * Checks how a list of input paths becomes a list of output paths, without opening a picture: the
 * paths are plain strings, and most name nothing on disk. PlanResizeOutputs returns its entries in
 * input order, and the tests read each one as an output path or a refusal text. The arguments
 * after the inputs are the output option, the target size and whether inputs may be replaced.
 */
#include "cli/output_plan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace vorn::cli {
namespace {

namespace fs = std::filesystem;

TEST(OutputPlan, DefaultFolderIsNamedAfterTheSize) {
  EXPECT_EQ(ResizedFolderName(800, 600), "resized to 800x600");
  EXPECT_EQ(ResizedFolderName(-1, 600), "resized to -1x600");
  // With no output option each result goes beside its own input, so inputs from two folders give
  // two result folders.
  const auto plan = PlanResizeOutputs({"/pics/a.jpg", "/other/b.png"}, std::nullopt, 800, 600, false);
  EXPECT_EQ(plan[0].output, "/pics/resized to 800x600/a.jpg");
  EXPECT_EQ(plan[1].output, "/other/resized to 800x600/b.png");
}

TEST(OutputPlan, OutputOptionIsAFileForOneInputAndAFolderForSeveral) {
  EXPECT_EQ(PlanResizeOutputs({"/pics/a.jpg"}, "/out/x.png", 1, 1, false)[0].output, "/out/x.png");
  const auto plan = PlanResizeOutputs({"/pics/a.jpg", "/pics/b.jpg"}, "/out", 1, 1, false);
  EXPECT_EQ(plan[0].output, "/out/a.jpg");
  EXPECT_EQ(plan[1].output, "/out/b.jpg");
  // A folder that exists turns even a single input's option into a folder; /out/x.png above does
  // not exist and is taken as a file name.
  const fs::path folder = fs::temp_directory_path();
  EXPECT_EQ(PlanResizeOutputs({"/pics/a.jpg"}, folder.string(), 1, 1, false)[0].output, (folder / "a.jpg").string());
}

TEST(OutputPlan, InputsAreNeverReplacedUnlessAllowed) {
  // The detour through ".." names the input in other words, so comparing the two strings alone
  // would miss the match.
  const auto refused = PlanResizeOutputs({"/pics/a.jpg"}, "/pics/../pics/a.jpg", 1, 1, false);
  EXPECT_TRUE(refused[0].output.empty());
  EXPECT_NE(refused[0].refusal.find("--overwrite"), std::string::npos);
  EXPECT_EQ(PlanResizeOutputs({"/pics/a.jpg"}, "/pics/a.jpg", 1, 1, true)[0].output, "/pics/a.jpg");
  // b.jpg's output would be a.jpg's input
  const auto crossed = PlanResizeOutputs({"/x/a.jpg", "/y/a.jpg"}, "/x", 1, 1, false);
  EXPECT_FALSE(crossed[0].refusal.empty());
}

TEST(OutputPlan, TwoInputsWithOneNameDoNotOverwriteEachOther) {
  // Both map to /out/a.jpg; the earlier entry keeps the name and the later one is refused.
  const auto plan = PlanResizeOutputs({"/x/a.jpg", "/y/a.jpg"}, "/out", 1, 1, false);
  EXPECT_TRUE(plan[0].refusal.empty());
  EXPECT_NE(plan[1].refusal.find("already writes"), std::string::npos);
}

}  // namespace
}  // namespace vorn::cli
