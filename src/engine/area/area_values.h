// The value the area path integrates over one overlap of a source pixel with
// a destination pixel: bilinear or bicubic inside the source pixel, at the
// overlap's end (G down, L across). Shared by the plain and fast forms.
#pragma once

#include <cstdint>

#include "engine/area/area_arithmetic.h"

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

template <AreaMode kMode>
long double BilinearValue(const AreaRows& rows, const AreaColumns& c, double g, double l) {
  const long double G = g, L = l;
  const std::uint8_t* s = rows.row;
  const std::uint8_t* p = rows.below;
  if constexpr (kMode == AreaMode::Both) {
    return (1 - G) * ((1 - L) * s[c.current] + L * s[c.next]) + G * ((1 - L) * p[c.current] + L * p[c.next]);
  } else if constexpr (kMode == AreaMode::Horizontal) {
    return (1 - L) * s[c.current] + L * s[c.next];
  } else if constexpr (kMode == AreaMode::Vertical) {
    return (1 - G) * s[c.current] + G * p[c.current];
  } else {
    return s[c.current];
  }
}

inline double CubicAcross(const std::uint8_t* row, const AreaColumns& c, double l) {
  return Cubic(row[c.previous], row[c.current], row[c.next], row[c.afterNext], l);
}

template <AreaMode kMode>
long double BicubicValue(const AreaRows& rows, const AreaColumns& c, double g, double l) {
  if constexpr (kMode == AreaMode::Both) {
    auto across = [&](const std::uint8_t* row) {
      return static_cast<double>(static_cast<long long>(CubicAcross(row, c, l)));
    };
    return Cubic(across(rows.above), across(rows.row), across(rows.below), across(rows.after), g);
  } else if constexpr (kMode == AreaMode::Horizontal) {
    return CubicAcross(rows.row, c, l);
  } else if constexpr (kMode == AreaMode::Vertical) {
    return Cubic(rows.above[c.current], rows.row[c.current], rows.below[c.current], rows.after[c.current], g);
  } else {
    return rows.row[c.current];
  }
}

template <bool kBicubic, AreaMode kMode>
long double AreaValue(const AreaRows& rows, const AreaColumns& c, double g, double l) {
  if constexpr (kBicubic) {
    return BicubicValue<kMode>(rows, c, g, l);
  } else {
    return BilinearValue<kMode>(rows, c, g, l);
  }
}

// Calls body.template operator()<kBicubic, kMode>() for the run-time choice,
// so that loops over pixels are compiled once per mode without branches.
template <typename Body>
void WithAreaMode(bool bicubic, AreaMode mode, Body&& body) {
  auto pick = [&]<bool kBicubic>() {
    switch (mode) {
      case AreaMode::Both: body.template operator()<kBicubic, AreaMode::Both>(); break;
      case AreaMode::Horizontal: body.template operator()<kBicubic, AreaMode::Horizontal>(); break;
      case AreaMode::Vertical: body.template operator()<kBicubic, AreaMode::Vertical>(); break;
      case AreaMode::AverageOnly: body.template operator()<kBicubic, AreaMode::AverageOnly>(); break;
    }
  };
  if (bicubic) {
    pick.template operator()<true>();
  } else {
    pick.template operator()<false>();
  }
}

}  // namespace vorn
