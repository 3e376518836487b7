/*
 * Shrinks or enlarges two-tone images so that ink wins: a destination pixel becomes ink if one
 * source pixel in its window counts as ink. ProjectRows clears a row of marks, lets each source
 * row of the window add to it, then writes the whole destination row from the marks. The callbacks
 * passed in decide what counts as ink and which colours are written. Both entry points write 3
 * bytes per destination pixel, the 1-bit one included, so the destination must be 24-bit. They
 * turn away empty sizes first, as the windows divide by the destination length and need at least
 * one entry.
 */
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/resample_paths.h"

namespace vorn {
namespace {

constexpr std::uint8_t kBitMask[8] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};

// A projected pixel looks at the source window between the previous and
// its own mapped position (both inclusive), so thin lines are never skipped
// between two samples.
struct Window {
  int first;
  int last;
};

std::vector<Window> ProjectionWindows(int sourceLength, int destLength) {
  const auto ratio = static_cast<double>(static_cast<long double>(sourceLength) / destLength);
  auto mapped = [&](int k) {
    return std::min(static_cast<int>(ratio * static_cast<long double>(k)), sourceLength - 1);
  };
  std::vector<Window> windows(static_cast<size_t>(destLength));
  windows[0] = {0, 0};
  // Neighbouring windows share an end. Going from 10 to 4 maps to 0, 2, 5 and 7, which gives the
  // windows 0..0, 0..2, 2..5 and 5..7.
  for (int k = 1; k < destLength; ++k) windows[static_cast<size_t>(k)] = {mapped(k - 1), mapped(k)};
  return windows;
}

// Calls visit(sourceRow, destRowMarks) for every source row of each
// destination row's window and writes the marked pixels.
template <typename MarkRow, typename WriteRow>
void ProjectRows(TIEBitmap& source, TIEBitmap& dest, MarkRow markRow, WriteRow writeRow,
                 const TIEProgressEvent& progress, void* sender, bool reportProgress) {
  const int dw = dest.Width(), dh = dest.Height();
  const std::vector<Window> columns = ProjectionWindows(source.Width(), dw);
  const std::vector<Window> rows = ProjectionWindows(source.Height(), dh);
  const double step = ProgressStep(dh);
  std::vector<std::uint8_t> marks(static_cast<size_t>(dw));
  RowAccessScope readOnly(source, ieRowRead);
  RowAccessScope writeOnly(dest, ieRowWrite);
  for (int j = 0; j < dh; ++j) {
    // Without this, ink found for one destination row would carry over into those below it.
    std::fill(marks.begin(), marks.end(), 0);
    for (int r = rows[static_cast<size_t>(j)].first; r <= rows[static_cast<size_t>(j)].last; ++r) {
      markRow(source.Row(r), columns, marks);
    }
    writeRow(dest.Row(j), marks, dest.RowLen());
    if (reportProgress) ReportProgress(progress, sender, ProgressValue(j, step));
  }
}

auto MarkRowsWhere(bool blackOnWhite) {
  return [blackOnWhite](const std::uint8_t* src, const std::vector<Window>& columns, std::vector<std::uint8_t>& marks) {
    for (size_t k = 0; k < columns.size(); ++k) {
      // Marks only go from 0 to 1 within a destination row, so a pixel marked by an earlier source
      // row needs no second look.
      if (marks[k]) continue;
      for (int c = columns[k].first; c <= columns[k].last; ++c) {
        const std::uint8_t* p = src + 3 * c;
        // All three channels must pass, and 128 itself passes neither test. The mid-grey that
        // resample.cpp gives to fully transparent pixels therefore does not become ink in either
        // mode.
        const bool hit =
            blackOnWhite ? (p[0] < 128 && p[1] < 128 && p[2] < 128) : (p[0] > 128 && p[1] > 128 && p[2] > 128);
        if (hit) {
          marks[k] = 1;
          break;
        }
      }
    }
  };
}

auto MarkBitsWhere(bool blackOnWhite) {
  return [blackOnWhite](const std::uint8_t* src, const std::vector<Window>& columns, std::vector<std::uint8_t>& marks) {
    for (size_t k = 0; k < columns.size(); ++k) {
      if (marks[k]) continue;
      for (int c = columns[k].first; c <= columns[k].last; ++c) {
        const bool set = (src[c >> 3] & kBitMask[c & 7]) != 0;
        // A set bit stands for white: with blackOnWhite a clear bit is the ink, otherwise a set
        // one is.
        if (set != blackOnWhite) {
          marks[k] = 1;
          break;
        }
      }
    }
  };
}

auto WriteMarks(bool blackOnWhite) {
  const std::uint8_t background = blackOnWhite ? 255 : 0;
  const std::uint8_t ink = blackOnWhite ? 0 : 255;
  return [=](std::uint8_t* out, const std::vector<std::uint8_t>& marks, int rowLen) {
    // Fills the full row length, so bytes after the last pixel get the background value as well
    // and nothing of the old row remains.
    std::memset(out, background, static_cast<size_t>(rowLen));
    for (size_t k = 0; k < marks.size(); ++k) {
      if (marks[k]) out[3 * k] = out[3 * k + 1] = out[3 * k + 2] = ink;
    }
  };
}

}  // namespace

void Projection24(TIEBitmap& source, TIEBitmap& dest, bool blackOnWhite, const TIEProgressEvent& progress,
                  void* sender) {
  if (dest.Width() <= 0 || dest.Height() <= 0 || source.Width() <= 0 || source.Height() <= 0) return;
  ProjectRows(source, dest, MarkRowsWhere(blackOnWhite), WriteMarks(blackOnWhite), progress, sender, true);
}

void ProjectionBW1(TIEBitmap& source, TIEBitmap& dest, bool blackOnWhite) {
  if (dest.Width() <= 0 || dest.Height() <= 0 || source.Width() <= 0 || source.Height() <= 0) return;
  ProjectRows(source, dest, MarkBitsWhere(blackOnWhite), WriteMarks(blackOnWhite), nullptr, nullptr, false);
}

}  // namespace vorn
