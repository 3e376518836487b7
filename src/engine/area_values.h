// The value the area path integrates over one overlap of a source pixel with
// a destination pixel: bilinear or bicubic inside the source pixel, at the
// overlap's end (G down, L across). Shared by the plain and fast forms.
#pragma once

#include <cstdint>

#include "engine/area_arithmetic.h"

namespace vorn {

// Source rows around the current one, with the edge rules already applied.
struct AreaRows {
  const std::uint8_t* above;  // P2
  const std::uint8_t* row;    // S
  const std::uint8_t* below;  // P
  const std::uint8_t* after;  // R
};

// Byte offsets of the columns around source column t, for one channel.
struct AreaColumns {
  int previous;
  int current;
  int next;
  int afterNext;
};

inline AreaColumns AreaColumnsFor(int t, int sw, int channel) {
  return {3 * PreviousIndex(t) + channel, 3 * t + channel, 3 * NextIndex(t, sw) + channel,
          3 * AfterNextIndex(t, sw) + channel};
}

inline long double BilinearValue(AreaMode mode, const AreaRows& rows, const AreaColumns& c, double g, double l) {
  const long double G = g, L = l;
  const std::uint8_t* s = rows.row;
  const std::uint8_t* p = rows.below;
  switch (mode) {
    case AreaMode::Both:
      return (1 - G) * ((1 - L) * s[c.current] + L * s[c.next]) + G * ((1 - L) * p[c.current] + L * p[c.next]);
    case AreaMode::Horizontal: return (1 - L) * s[c.current] + L * s[c.next];
    case AreaMode::Vertical: return (1 - G) * s[c.current] + G * p[c.current];
    case AreaMode::AverageOnly:
    default: return s[c.current];
  }
}

inline double CubicAcross(const std::uint8_t* row, const AreaColumns& c, double l) {
  return Cubic(row[c.previous], row[c.current], row[c.next], row[c.afterNext], l);
}

inline long double BicubicValue(AreaMode mode, const AreaRows& rows, const AreaColumns& c, double g, double l) {
  switch (mode) {
    case AreaMode::Both: {
      auto across = [&](const std::uint8_t* row) {
        return static_cast<double>(static_cast<long long>(CubicAcross(row, c, l)));
      };
      return Cubic(across(rows.above), across(rows.row), across(rows.below), across(rows.after), g);
    }
    case AreaMode::Horizontal: return CubicAcross(rows.row, c, l);
    case AreaMode::Vertical:
      return Cubic(rows.above[c.current], rows.row[c.current], rows.below[c.current], rows.after[c.current], g);
    case AreaMode::AverageOnly:
    default: return rows.row[c.current];
  }
}

}  // namespace vorn
