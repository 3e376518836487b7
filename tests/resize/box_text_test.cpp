/*
 * Checks both directions between the text of a size box and its number: reading with rounding to
 * the shown decimals, and formatting.
 */
#include "resize/units/box_text.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

struct ParseCase {
  const char* text;
  int decimals;
  double expected;
};

TEST(BoxText, ValueIsTheShownNumber) {
  // Comma and point both separate decimals. Text that is not a number as a whole gives 0, with no
  // partial reading: "12abc" is 0, not 12.
  const ParseCase cases[] = {
      {"640", 0, 640},     {" 70 ", 0, 70},     {"33.3", 0, 33},    {"12.5", 0, 13},    {"-12.5", 0, -13},
      {"10.16", 2, 10.16}, {"10,16", 2, 10.16}, {"1.006", 2, 1.01}, {"+4", 2, 4},       {"", 0, 0},
      {"abc", 0, 0},       {"12abc", 0, 0},     {"1.2.3", 2, 0},    {"inf", 0, 0},      {"nan", 2, 0},
      {"-", 0, 0},         {"1e3", 0, 0},       {".5", 2, 0.5},     {"1e999999", 0, 0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(ParseBoxText(c.text, c.decimals), c.expected) << '"' << c.text << '"';
}

TEST(BoxText, ShownTextRoundsTiesAwayFromZero) {
  EXPECT_EQ(FormatBoxValue(33.3, 0), "33");
  EXPECT_EQ(FormatBoxValue(12.5, 0), "13");
  EXPECT_EQ(FormatBoxValue(-12.5, 0), "-13");
  // 0.125 is exact in binary, so this is a true tie. Below, a negative value that rounds to zero
  // loses its sign.
  EXPECT_EQ(FormatBoxValue(0.125, 2), "0.13");
  EXPECT_EQ(FormatBoxValue(10.16f, 2), "10.16");
  EXPECT_EQ(FormatBoxValue(-0.001, 2), "0.00");
  EXPECT_EQ(FormatBoxValue(2147483647.0, 0), "2147483647");
}

}  // namespace
}  // namespace vorn
