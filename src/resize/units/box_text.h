// A size box's text and value. A box's value is the number its text shows,
// rounded to the shown decimals; text that is not a number reads as 0. Ties
// round away from zero (12.5 % shows "13"), whatever the C library or the
// toolkit would pick.
#pragma once

#include <string>

namespace vorn {

// `value` rounded to `decimals` places, ties away from zero.
double RoundToDecimals(double value, int decimals);

// The text a box shows for `value`: fixed notation with `decimals` places
// and '.' as the decimal point.
std::string FormatBoxValue(double value, int decimals);

// The value of a box's text: surrounding blanks ignored, '.' or ',' as the
// decimal point; text that is not a finite number reads as 0. Rounded to
// `decimals`.
double ParseBoxText(const std::string& text, int decimals);

}  // namespace vorn
