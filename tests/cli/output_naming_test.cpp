/*
 * Tests where a resized picture is written and what happens when that place is already taken.
 * OutputPathFor first builds a path from the source, the size and a NamingRule. OutputClaims then
 * decides whether a path may be written, skipped, renamed or refused. It remembers the paths it
 * has handed out, so the order of Claim calls on one object matters. No pictures are written; the
 * claim tests need only a few one-byte files on disk.
 */
#include "cli/output_naming.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "cli/arg_parser.h"

namespace vorn::cli {
namespace {

namespace fs = std::filesystem;

// Rule({}) passes no output at all, not an empty name, and that is what selects a folder beside
// the source.
NamingRule Rule(std::optional<std::string> output, bool oneOutput = false, std::string pattern = {},
                bool keepTree = false) {
  NamingRule rule;
  rule.output = std::move(output);
  rule.oneOutputInAll = oneOutput;
  rule.pattern = std::move(pattern);
  rule.keepTree = keepTree;
  return rule;
}

TEST(OutputNaming, PatternsAndFolders) {
  struct Case {
    const char* what;
    // The second member is the folder the source was found under. With keepTree the part between
    // it and the file is repeated below the output: /in/x/y/a.jpg found under /in goes to
    // /out/x/y/a.jpg.
    SourceFile source;
    NamingRule rule;
    const char* label;
    bool folderPerSize;
    const char* expected;
  };
  const PixelSize written{640, 427};
  // The stem ends at the last dot, so "a.b.jpg" has the stem "a.b" and gives "a.b_640x427_7.jpg".
  // Doubled braces stand for one literal brace: "{{{stem}}}" is read as "{{", "{stem}" and "}}"
  // and becomes "{a}". When both a tree and a folder per size are wanted, the size folder comes
  // innermost, as in /out/x/s1/a.jpg.
  const Case cases[] = {
      {"beside the source", {"/p/a.jpg", ""}, Rule({}), "640x427", false, "/p/resized to 640x427/a.jpg"},
      {"beside, a rule's label",
       {"/p/a.jpg", ""},
       Rule({}),
       "long edge 640",
       false,
       "/p/resized to long edge 640/a.jpg"},
      {"-o folder", {"/p/a.jpg", ""}, Rule("/out"), "x", false, "/out/a.jpg"},
      {"-o file for one output", {"/p/a.jpg", ""}, Rule("/out/b.png", true), "x", false, "/out/b.png"},
      {"a folder per size", {"/p/a.jpg", ""}, Rule("/out"), "2048x", true, "/out/2048x/a.jpg"},
      {"pattern",
       {"/p/a.b.jpg", ""},
       Rule("/out", false, "{stem}_{w}x{h}_{n}.{ext}"),
       "x",
       false,
       "/out/a.b_640x427_7.jpg"},
      {"pattern changes the format", {"/p/a.jpg", ""}, Rule("/out", false, "{stem}.png"), "x", false, "/out/a.png"},
      {"braces kept", {"/p/a.jpg", ""}, Rule("/out", false, "{{{stem}}}.jpg"), "x", false, "/out/{a}.jpg"},
      {"tree kept", {"/in/x/y/a.jpg", "/in"}, Rule("/out", false, "", true), "x", false, "/out/x/y/a.jpg"},
      {"tree flattened", {"/in/x/y/a.jpg", "/in"}, Rule("/out"), "x", false, "/out/a.jpg"},
      {"tree and sizes", {"/in/x/a.jpg", "/in"}, Rule("/out", false, "", true), "s1", true, "/out/x/s1/a.jpg"},
  };
  for (const Case& c : cases) {
    // The 7 is the running number that {n} is replaced with.
    EXPECT_EQ(OutputPathFor(c.source, 7, c.label, c.folderPerSize, written, c.rule), c.expected) << c.what;
  }
  // The width counts as telling sizes apart, but the number {n} does not.
  EXPECT_TRUE(PatternTellsSizesApart("{stem}-{w}.jpg"));
  EXPECT_FALSE(PatternTellsSizesApart("{stem}-{n}.jpg"));
}

TEST(OutputNaming, BadPatternsAreUsageErrors) {
  // In order: empty, a brace left open, an unknown field, a closing brace without a partner, two
  // patterns with a folder separator, and the name of the parent folder.
  for (const char* bad : {"", "{stem", "{size}.jpg", "a}.jpg", "sub/{stem}.jpg", "{ext}/x", ".."}) {
    EXPECT_THROW(CheckNamePattern(bad), UsageError) << bad;
  }
  EXPECT_NO_THROW(CheckNamePattern("{stem}-{w}x{h}.{ext}"));
}

class OutputClaimsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("vorn-claims-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    // Each temporary stream closes at the end of its statement, so the files are complete before a
    // test looks at them.
    std::ofstream(dir_ / "taken.jpg") << "x";
    std::ofstream(dir_ / "taken (2).jpg") << "x";
    std::ofstream(dir_ / "in.jpg") << "x";
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string At(const std::string& name) const { return (dir_ / name).string(); }
  fs::path dir_;
};

TEST_F(OutputClaimsTest, EachPolicyOnFreeTakenInputAndRepeatedNames) {
  struct Case {
    IfExists policy;
    bool overwriteInputs;
    const char* name;
    OutputAction action;
    const char* path;  // the name handed out
  };
  // The input is treated differently from other existing files only under Overwrite, which refuses
  // it unless overwriteInputs is set. Skip and Rename would leave it untouched anyway.
  const Case cases[] = {
      {IfExists::Overwrite, false, "free.jpg", OutputAction::Write, "free.jpg"},
      {IfExists::Overwrite, false, "taken.jpg", OutputAction::Write, "taken.jpg"},
      {IfExists::Overwrite, false, "in.jpg", OutputAction::Fail, "in.jpg"},
      {IfExists::Overwrite, true, "in.jpg", OutputAction::Write, "in.jpg"},
      {IfExists::Skip, false, "taken.jpg", OutputAction::Skip, "taken.jpg"},
      {IfExists::Skip, false, "in.jpg", OutputAction::Skip, "in.jpg"},
      {IfExists::Skip, false, "free.jpg", OutputAction::Write, "free.jpg"},
      // "taken (2).jpg" exists too, so the next free number is 3
      {IfExists::Rename, false, "taken.jpg", OutputAction::Rename, "taken (3).jpg"},
      {IfExists::Rename, false, "in.jpg", OutputAction::Rename, "in (2).jpg"},
      {IfExists::Rename, false, "free.jpg", OutputAction::Write, "free.jpg"},
  };
  for (const Case& c : cases) {
    // A new object for each case, since a path claimed in one case would otherwise count as taken
    // in the next.
    OutputClaims claims({At("in.jpg")}, c.policy, c.overwriteInputs);
    const OutputChoice choice = claims.Claim(At(c.name));
    EXPECT_EQ(choice.action, c.action) << c.name << " policy " << static_cast<int>(c.policy);
    EXPECT_EQ(choice.path, At(c.path)) << c.name;
    // The reason must name the option that would allow the write, so the user learns how to go on.
    if (c.action == OutputAction::Fail) {
      EXPECT_NE(choice.reason.find("--overwrite"), std::string::npos);
    }
  }
}

// None of these names exists on disk, so the answers depend only on what was claimed before.
TEST_F(OutputClaimsTest, OnePathIsHandedOutOnce) {
  OutputClaims overwrite({}, IfExists::Overwrite, false);
  EXPECT_EQ(overwrite.Claim(At("a.jpg")).action, OutputAction::Write);
  // The same file spelled differently must still be recognised as already claimed.
  const OutputChoice second = overwrite.Claim(At("./a.jpg"));
  EXPECT_EQ(second.action, OutputAction::Fail);
  EXPECT_NE(second.reason.find("already writes"), std::string::npos);
  OutputClaims rename({}, IfExists::Rename, false);
  EXPECT_EQ(rename.Claim(At("a.jpg")).path, At("a.jpg"));
  // Rename avoids names handed out earlier although nothing was written, so the numbers go on to 2
  // and then 3.
  EXPECT_EQ(rename.Claim(At("a.jpg")).path, At("a (2).jpg"));
  EXPECT_EQ(rename.Claim(At("a.jpg")).path, At("a (3).jpg"));
}

}  // namespace
}  // namespace vorn::cli
