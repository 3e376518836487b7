/*
 * Checks how command-line words are sorted into options and positionals, and which mistakes raise
 * UsageError, using one small option table for every ParseArgs call.
 */
#include "cli/arg_parser.h"

#include <gtest/gtest.h>

namespace vorn::cli {
namespace {

// The last member says whether the option takes a value: "width" needs one, "quiet" refuses one.
const std::vector<OptionSpec> kSpecs = {{"width", 'W', true}, {"quiet", 'q', false}, {"output", 'o', true}};

TEST(ArgParser, NegativeNumbersAreValuesInEveryForm) {
  struct Case {
    std::vector<std::string> args;
    long long width;
  };
  const Case cases[] = {
      {{"-W", "-1"}, -1}, {{"--width", "-5"}, -5}, {{"--width=-1"}, -1}, {{"-W-7"}, -7}, {{"-W", "300"}, 300},
  };
  for (const auto& c : cases) {
    const ParsedArgs parsed = ParseArgs(c.args, kSpecs);
    EXPECT_EQ(parsed.Integer("width"), c.width) << c.args[0];
  }
}

TEST(ArgParser, PositionalsFlagsAndDoubleDash) {
  // After "--" a leading dash no longer marks an option, and the "--" itself is not kept as a
  // positional.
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
  // Twenty nines exceed a 64-bit integer, whose largest value is about 9.2e18.
  EXPECT_THROW(ParseInteger("99999999999999999999", "n"), UsageError);
  EXPECT_THROW(ParseNumber("nan", "n"), UsageError);
}

}  // namespace
}  // namespace vorn::cli
