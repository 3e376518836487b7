// Pixel-coded pictures of each kind the writers treat differently, shared by
// the codec tests, and small file-reading helpers.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "operations/io/io_test_util.h"

namespace vorn::test {

// Grey levels only (red = green = blue), all different along a row.
inline void MakeGrey(TIEBitmap& image, int width, int height) {
  AllocateOnHeap(image, width, height, ieRGB24);
  PaintRGB(image, [](int x, int y) {
    const auto v = static_cast<std::uint8_t>(x * 37 + y * 11);
    return RgbTriple{v, v, v};
  });
}

// A 1-bit picture with an irregular pattern.
inline void MakeBilevel(TIEBitmap& image, int width, int height) {
  AllocateOnHeap(image, width, height, ieBW1);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) SetBit(image, x, y, (x * 3 + y) % 5 < 2);
  }
}

// Two colours, neither black nor white.
inline void MakeTwoColours(TIEBitmap& image, int width, int height) {
  AllocateOnHeap(image, width, height, ieRGB24);
  PaintRGB(image, [](int x, int y) { return (x + 2 * y) % 5 ? RgbTriple{10, 200, 30} : RgbTriple{250, 0, 128}; });
}

// At most `count` colours, none of them grey.
inline void MakeColours(TIEBitmap& image, int width, int height, int count) {
  AllocateOnHeap(image, width, height, ieRGB24);
  PaintRGB(image, [count](int x, int y) {
    const int k = (x * 7 + y * 3) % count;
    return RgbTriple{static_cast<std::uint8_t>(k * 255 / count), static_cast<std::uint8_t>(255 - k),
                     static_cast<std::uint8_t>(k / 2 + 1)};
  });
}

inline void AddCodedAlpha(TIEBitmap& image) {
  for (int y = 0; y < image.Height(); ++y) {
    for (int x = 0; x < image.Width(); ++x) image.Alpha().Row(y)[x] = static_cast<std::uint8_t>(x * 40 + y * 7 + 1);
  }
}

inline void MakeCodedWithAlpha(TIEBitmap& image, int width, int height) {
  MakeCodedRGB(image, width, height);
  AddCodedAlpha(image);
}

inline std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> cells;
  std::stringstream row(line);
  for (std::string cell; std::getline(row, cell, '\t');) cells.push_back(cell);
  return cells;
}

}  // namespace vorn::test
