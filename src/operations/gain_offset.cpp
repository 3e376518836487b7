#include <algorithm>
#include <array>

#include "operations/colour_ops.h"
#include "operations/row_edit.h"
#include "operations/row_progress.h"

namespace vorn {
namespace {

struct ChannelRange {
  int minimum = 255;
  int maximum = 0;
};

// Range of each channel (b, g, r) over the whole image.
std::array<ChannelRange, 3> ChannelRanges(TIEBitmap& image) {
  std::array<ChannelRange, 3> ranges{};
  const int width = image.Width();
  MeasureRows(image, [&](const std::uint8_t* row) {
    for (int x = 0; x < width; ++x, row += 3) {
      for (size_t c = 0; c < 3; ++c) {
        ranges[c].minimum = std::min<int>(ranges[c].minimum, row[c]);
        ranges[c].maximum = std::max<int>(ranges[c].maximum, row[c]);
      }
    }
  });
  return ranges;
}

// Integer part of (v - minimum) * 255 / (maximum - minimum). Scaling before
// dividing makes the quotient exact to the integer, so the maximum lands on
// 255; multiplying by a rounded gain 255 / (maximum - minimum) leaves it at
// 254 for ranges such as 25 or 200.
std::uint8_t Stretch(int v, ChannelRange range) {
  return static_cast<std::uint8_t>(static_cast<int>((v - range.minimum) * 255.0 / (range.maximum - range.minimum)));
}

// A flat channel has no range to stretch and keeps its values.
using StretchLookup = std::array<std::uint8_t, 256>;
StretchLookup StretchTable(ChannelRange range) {
  StretchLookup table;
  for (int v = 0; v < 256; ++v) {
    const bool inRange = v >= range.minimum && v <= range.maximum && range.minimum < range.maximum;
    table[static_cast<size_t>(v)] = inRange ? Stretch(v, range) : static_cast<std::uint8_t>(v);
  }
  return table;
}

}  // namespace

void AdjustGainOffset(TIEBitmap& image, const TIEProgressEvent& progress, void* sender) {
  if (image.Kind() != ieRGB24 || image.Width() <= 0 || image.Height() <= 0) return;
  const std::array<ChannelRange, 3> ranges = ChannelRanges(image);
  const std::array<StretchLookup, 3> tables = {StretchTable(ranges[0]), StretchTable(ranges[1]),
                                               StretchTable(ranges[2])};
  const int width = image.Width();
  auto stretch = [&](std::uint8_t* row) {
    for (int x = 0; x < width; ++x, row += 3) {
      for (size_t c = 0; c < 3; ++c) row[c] = tables[c][row[c]];
    }
  };
  EditRows(image, stretch, PercentOf, progress, sender);
}

}  // namespace vorn
