// The batch window's standard screen sizes: nine menu items, each item's
// tag its index in this table.
#pragma once

#include <array>

namespace vorn {

struct StandardSize {
  const char* name;     // the menu item's object name
  const char* caption;  // its text
  int width;
  int height;
};

inline constexpr std::array<StandardSize, 9> kStandardSizes{{
    {"N6404801", "640x480", 640, 480},
    {"N8006001", "800x600", 800, 600},
    {"N10247681", "1024x768", 1024, 768},
    {"N11528641", "1152x864", 1152, 864},
    {"N128010241", "1280x1024", 1280, 1024},
    {"N160012001", "1600x1200", 1600, 1200},
    {"N180014401", "1800x1440", 1800, 1440},
    {"N192012001", "1920x1200", 1920, 1200},
    {"N204815361", "2048x1536", 2048, 1536},
}};

}  // namespace vorn
