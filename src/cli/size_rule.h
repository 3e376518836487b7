// Reading the size rules of `vorn resize` from its arguments.
#pragma once

#include <string>

#include "resize/files/size_plan.h"

namespace vorn::cli {

// A side: "640", "-1", "50%", "10.16cm", "4in". UsageError when malformed.
SideLength ParseSideLength(const std::string& text, const std::string& what);
// "WxH" with either side empty ("2048x", "x600"); UsageError when malformed.
void ParseBox(const std::string& text, const std::string& what, SideLength& width, SideLength& height);
// A whole number of pixels above 0; UsageError otherwise.
int ParseEdge(const std::string& text, const std::string& what);
// "50%" or "50"; above 0.
double ParsePercent(const std::string& text, const std::string& what);

}  // namespace vorn::cli
