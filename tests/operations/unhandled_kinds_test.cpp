/*
 * Runs colour, filter and geometry operations on pixel kinds they must ignore. A table pairs each
 * operation with those kinds, and one loop applies it to a small random picture and compares the
 * raw rows and the kind afterwards.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "operation_test_util.h"
#include "operations/colour_ops.h"
#include "operations/geometry_ops.h"
#include "operations/neighbourhood_filters.h"

namespace vorn::test {
namespace {

// Each operation returns normally and leaves buffers of kinds it does not
// handle exactly as they were.
TEST(Operations, LeaveKindsTheyDoNotHandleUnchanged) {
  struct Case {
    std::string name;
    // The lambdas fix the differing arguments, so that one loop can call all the operations in the
    // same way.
    std::function<void(TIEBitmap&)> run;
    std::vector<TIEPixelKind> kinds;
  } cases[] = {
      {"ConvertToGray", [](TIEBitmap& i) { ConvertToGray(i, nullptr, nullptr); }, {ieBW1, ieGray8}},
      {"Negative", [](TIEBitmap& i) { Negative(i, nullptr, nullptr); }, {ieGray8, ieRGB48}},
      {"HistAutoEqualize", [](TIEBitmap& i) { HistAutoEqualize(i, nullptr, nullptr); }, {ieBW1, ieGray8}},
      {"WhiteBalance_AutoWhite", [](TIEBitmap& i) { WhiteBalance_AutoWhite(i, nullptr, nullptr); }, {ieBW1}},
      {"AdjustGainOffset", [](TIEBitmap& i) { AdjustGainOffset(i, nullptr, nullptr); }, {ieBW1, ieGray8}},
      {"Sharpen", [](TIEBitmap& i) { Sharpen(i, 50, 3, nullptr, nullptr); }, {ieBW1, ieGray8}},
      {"Blur", [](TIEBitmap& i) { Blur(i, 5, nullptr, nullptr); }, {ieBW1, ieGray16}},
      {"Rotate",
       [](TIEBitmap& i) {
         Rotate(i, 30, RgbTriple{255, 255, 255}, nullptr, nullptr);
       },
       {ieGray8, ieRGB48}},
  };
  for (const Case& c : cases) {
    for (TIEPixelKind kind : c.kinds) {
      // A new image for each pair keeps a change made by one operation from becoming the starting
      // picture of the next.
      TIEBitmap image;
      AllocateOnHeap(image, 13, 5, kind);
      PaintRandom(image, 2);
      const TPixelRows before = PixelRows(image);
      c.run(image);
      EXPECT_EQ(PixelRows(image), before) << c.name << " on kind " << int(kind);
      // Checked apart from the rows, so that a changed pixel kind is reported as such.
      EXPECT_EQ(image.Kind(), kind) << c.name;
    }
  }
}

}  // namespace
}  // namespace vorn::test
