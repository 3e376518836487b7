/*
 * Equalises a 24-bit image in two passes over its rows. The first counts grey levels, from which
 * ComputeLevelRanges gives each level an output range; the second maps the pixels, letting the
 * mean of a pixel's surroundings choose within its range. Counting has to finish before MapPixels
 * starts, because MapPixels overwrites the rows that were counted.
 */
#include "operations/histogram_equalize.h"

#include <algorithm>
#include <vector>

#include "operations/colour_ops.h"
#include "operations/row_edit.h"
#include "operations/row_progress.h"
#include "operations/row_window.h"

namespace vorn {
namespace {

// The running level can pass 255 when the counts add up to more than the pixel count passed in.
std::uint8_t ClampLevel(std::int64_t level) {
  return static_cast<std::uint8_t>(std::clamp<std::int64_t>(level, 0, 255));
}

// The last row and the last column stay out of the histogram.
GreyHistogram CountGreyLevels(TIEBitmap& image) {
  GreyHistogram counts{};
  const int countedRows = image.Height() - 1, countedColumns = image.Width() - 1;
  int y = 0;
  MeasureRows(image, [&](const std::uint8_t* row) {
    // The callback is not told its row number, so y counts the calls.
    if (y++ >= countedRows) return;
    for (int x = 0; x < countedColumns; ++x, row += 3) ++counts[static_cast<size_t>(Luminance(row[2], row[1], row[0]))];
  });
  return counts;
}

// Per-channel integer mean of the 3 x 3 block around column x, the edges
// repeated.
RgbTriple NeighbourhoodMean(const std::uint8_t* const rows[3], int x, int width) {
  // Byte offsets of the three columns: x = 0 gives 0, 0, 3, and a width of 1 gives 0 three times.
  const int columns[3] = {3 * std::max(x - 1, 0), 3 * x, 3 * std::min(x + 1, width - 1)};
  int sum[3] = {0, 0, 0};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      for (int channel = 0; channel < 3; ++channel) sum[channel] += rows[r][columns[c] + channel];
    }
  }
  return RgbTriple{static_cast<std::uint8_t>(sum[0] / 9), static_cast<std::uint8_t>(sum[1] / 9),
                   static_cast<std::uint8_t>(sum[2] / 9)};
}

void LookUpChannels(const std::uint8_t* in, std::uint8_t* out, const std::array<std::uint8_t, 256>& table) {
  for (int channel = 0; channel < 3; ++channel) out[channel] = table[in[channel]];
}

// Takes a pixel whose grey level has the range 100..120: a mean of grey 130 selects the high
// table, 90 the low table, and 110 makes the mean colour itself the output. The tables are indexed
// by each channel's own value, not by the pixel's grey level.
void EqualizePixel(const std::uint8_t* in, RgbTriple mean, const LevelRanges& ranges, std::uint8_t* out) {
  const auto k = static_cast<size_t>(Luminance(in[2], in[1], in[0]));
  const int m = Luminance(mean.r, mean.g, mean.b);
  if (ranges.low[k] == ranges.high[k]) {
    LookUpChannels(in, out, ranges.low);
  } else if (m > ranges.high[k]) {
    LookUpChannels(in, out, ranges.high);
  } else if (m < ranges.low[k]) {
    LookUpChannels(in, out, ranges.low);
  } else {
    out[0] = mean.b, out[1] = mean.g, out[2] = mean.r;
  }
}

void MapPixels(TIEBitmap& image, const LevelRanges& ranges, const TIEProgressEvent& progress, void* sender) {
  const int width = image.Width(), height = image.Height();
  const auto rowBytes = static_cast<std::size_t>(width) * 3;
  SourceRowWindow source(image, static_cast<int>(rowBytes), 1);
  std::vector<std::uint8_t> out(rowBytes);
  for (int y = 0; y < height; ++y) {
    // The window must be moved to y before its rows are asked for; ClampedRow covers y - 1 and y +
    // 1 at the image's edges.
    source.Advance(y);
    const std::uint8_t* const rows[3] = {source.ClampedRow(y - 1), source.Row(y), source.ClampedRow(y + 1)};
    for (int x = 0; x < width; ++x)
      EqualizePixel(rows[1] + 3 * x, NeighbourhoodMean(rows, x, width), ranges, &out[3 * static_cast<size_t>(x)]);
    // Written only when the row is complete, since the mean at x + 1 still needs the source pixel
    // at x.
    WriteImageRow(image, y, out.data(), rowBytes);
    ReportProgress(progress, sender, RowProgressBeforeEnd(y, height));
  }
  image.FlushRows();
}

}  // namespace

LevelRanges ComputeLevelRanges(const GreyHistogram& counts, std::int64_t pixelCount) {
  // Kept fractional, as the count need not divide by 256: 1000 pixels give 3.90625 per level. It
  // must be above 0, or the inner loop below would not end after a nonzero count.
  const double perLevel = static_cast<double>(pixelCount) / 256;
  LevelRanges ranges;
  std::int64_t level = 0;
  double accumulated = 0;
  for (size_t k = 0; k < 256; ++k) {
    ranges.low[k] = ClampLevel(level);
    accumulated += static_cast<double>(counts[k]);
    // With 10 pixels per level, a first count of 25 moves the level from 0 to 2, giving the range
    // 0..2, and carries 5 over. A next count of 5 reaches exactly 10, which is not more than 10,
    // so its range is 2..2.
    while (accumulated > perLevel) {
      accumulated -= perLevel;
      ++level;
    }
    ranges.high[k] = ClampLevel(level);
  }
  return ranges;
}

void HistAutoEqualize(TIEBitmap& image, const TIEProgressEvent& progress, void* sender) {
  if (image.Kind() != ieRGB24 || image.Width() <= 0 || image.Height() <= 0) return;
  // Widened before multiplying: 50000 x 50000 pixels would overflow an int.
  const LevelRanges ranges = ComputeLevelRanges(CountGreyLevels(image), std::int64_t(image.Width()) * image.Height());
  MapPixels(image, ranges, progress, sender);
}

}  // namespace vorn
