// Fixtures for the resampler tests: grey rows, random images of any kind and
// a pixel-exact comparison that names the first difference.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bitmap_test_util.h"
#include "engine/resample.h"

namespace vorn::test {

// Bytes that hold pixels in one row (padding excluded).
inline int PixelBytes(const TIEBitmap& bitmap) { return (bitmap.Width() * BitsPerPixel(bitmap.Kind()) + 7) / 8; }

// A grey image whose rows are `rows`.
inline void PaintGrey(TIEBitmap& bitmap, const std::vector<std::vector<int>>& rows) {
  AllocateOnHeap(bitmap, static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), ieRGB24);
  PaintRGB(bitmap, [&](int x, int y) {
    const auto v = static_cast<std::uint8_t>(rows[size_t(y)][size_t(x)]);
    return RgbTriple{v, v, v};
  });
}

// A one-row image: with one source row every vertical list gives the row
// back unchanged, so the result shows the horizontal pass alone.
inline std::vector<int> ResampledRow(const std::vector<int>& values, int width, TResampleFilter filter) {
  TIEBitmap source, dest;
  PaintGrey(source, {values});
  ResampleInto(source, dest, width, 1, filter, nullptr, nullptr);
  return RedGrid(dest)[0];
}

// A worked example on one row: `source` resampled to `width` gives
// `expected`.
struct RowCase {
  const char* what;
  std::vector<int> source;
  int width;
  TResampleFilter filter;
  std::vector<int> expected;
};

inline void ExpectRows(const std::vector<RowCase>& cases) {
  for (const RowCase& c : cases) EXPECT_EQ(ResampledRow(c.source, c.width, c.filter), c.expected) << c.what;
}

inline void FillRandom(TIEBitmap& bitmap, std::mt19937& random) {
  std::uniform_int_distribution<int> byte(0, 255);
  for (int y = 0; y < bitmap.Height(); ++y) {
    std::uint8_t* row = bitmap.Row(y);
    for (int i = 0; i < PixelBytes(bitmap); ++i) row[i] = static_cast<std::uint8_t>(byte(random));
  }
  bitmap.FlushRows();
}

// Random pixels drawn from a few levels, so flat areas and hard edges occur
// as often as noise does.
inline void FillBlocky(TIEBitmap& bitmap, std::mt19937& random) {
  std::uniform_int_distribution<int> pick(0, 3);
  const std::uint8_t levels[] = {0, 255, 128, 37};
  for (int y = 0; y < bitmap.Height(); ++y) {
    std::uint8_t* row = bitmap.Row(y);
    for (int i = 0; i < PixelBytes(bitmap); ++i) row[i] = levels[pick(random)];
  }
  bitmap.FlushRows();
}

// Empty when both hold the same kind, size and pixel bytes; otherwise where
// they first differ.
inline std::string PixelDifference(TIEBitmap& a, TIEBitmap& b) {
  std::ostringstream out;
  if (a.Kind() != b.Kind() || a.Width() != b.Width() || a.Height() != b.Height()) {
    out << "shape " << a.Width() << "x" << a.Height() << "/" << int(a.Kind()) << " vs " << b.Width() << "x"
        << b.Height() << "/" << int(b.Kind());
    return out.str();
  }
  const int bytes = PixelBytes(a);
  std::vector<std::uint8_t> rowA(static_cast<size_t>(bytes));
  for (int y = 0; y < a.Height(); ++y) {
    const std::uint8_t* ra = a.Row(y);
    rowA.assign(ra, ra + bytes);
    const std::uint8_t* rb = b.Row(y);
    for (int i = 0; i < bytes; ++i) {
      if (rowA[size_t(i)] != rb[i]) {
        out << "row " << y << " byte " << i << ": " << int(rowA[size_t(i)]) << " vs " << int(rb[i]);
        return out.str();
      }
    }
  }
  return {};
}

}  // namespace vorn::test
