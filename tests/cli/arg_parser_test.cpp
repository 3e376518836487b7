/*
 * Checks how command-line words become options, values and positionals, and how a resize request
 * combines them with a preset file. The parser tests share one small option table and read results
 * back by long name, whichever form was typed. The last test goes through ParseResizeRequest with
 * a real presets file in a temporary folder.
 */
#include "cli/arg_parser.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "cli/resize_options.h"

namespace vorn::cli {
namespace {

// The last field tells whether the option takes a value, which is why "--quiet=yes" is a mistake
// further down.
const std::vector<OptionSpec> kSpecs = {{"width", 'W', true}, {"quiet", 'q', false}, {"output", 'o', true}};

TEST(ArgParser, NegativeNumbersAreValuesInEveryForm) {
  struct Case {
    std::vector<std::string> args;
    long long width;
  };
  // A leading dash does not make a word an option when a value is due: "-W", "-1" gives -1, and
  // the joined "-W-7" gives -7.
  const Case cases[] = {
      {{"-W", "-1"}, -1}, {{"--width", "-5"}, -5}, {{"--width=-1"}, -1}, {{"-W-7"}, -7}, {{"-W", "300"}, 300},
  };
  for (const auto& c : cases) {
    const ParsedArgs parsed = ParseArgs(c.args, kSpecs);
    EXPECT_EQ(parsed.Integer("width"), c.width) << c.args[0];
  }
}

TEST(ArgParser, PositionalsFlagsAndDoubleDash) {
  // "-q" takes no value, so "b.png" stays a positional; after "--" even "-odd.png" is one.
  const ParsedArgs parsed = ParseArgs({"a.jpg", "-q", "b.png", "--", "-odd.png"}, kSpecs);
  EXPECT_TRUE(parsed.Has("quiet"));
  EXPECT_FALSE(parsed.Has("output"));
  EXPECT_EQ(parsed.Positional(), (std::vector<std::string>{"a.jpg", "b.png", "-odd.png"}));
}

TEST(ArgParser, MistakesAreUsageErrors) {
  const std::vector<std::vector<std::string>> bad = {
      {"--bogus"},
      {"-x"},
      {"--width"},
      {"--quiet=yes"},
  };
  for (const auto& args : bad) EXPECT_THROW(ParseArgs(args, kSpecs), UsageError) << args[0];
  EXPECT_THROW(ParseArgs({"-W", "12px"}, kSpecs).Integer("width"), UsageError);
  // Twenty nines exceed the range of a 64-bit integer and must be refused, not wrapped or clamped.
  EXPECT_THROW(ParseInteger("99999999999999999999", "n"), UsageError);
  EXPECT_THROW(ParseNumber("nan", "n"), UsageError);
}

// A size rule on the command line replaces the preset's own rule and
// nothing else: the preset's other options keep their values, whatever
// those look like.
TEST(ResizePresets, ACommandLineRuleDropsOnlyThePresetsRule) {
  // mkdtemp writes the final name over the X's, so this must be a writable array.
  char folder[] = "/tmp/vorn-presets-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string presets = std::string(folder) + "/presets.ini";
  // The unnamed stream closes at the end of this statement, so the presets are on disk before they
  // are parsed.
  std::ofstream(presets) << "[mine]\nlong-edge = 1600\nquality = 5\noutput = ./size\nstrip = true\n";

  const ResizeRequest request = ParseResizeRequest({"--preset", "mine", "-W", "800", "a.jpg"}, presets);

  ASSERT_EQ(request.sizes.size(), 1u);
  EXPECT_EQ(request.sizes[0].kind, SizeRuleKind::Sides);
  EXPECT_EQ(request.sizes[0].label, "800x0");
  EXPECT_EQ(request.job.quality, 5);
  EXPECT_EQ(request.naming.output.value_or("<none>"), "./size");
  EXPECT_TRUE(request.job.strip);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace vorn::cli
