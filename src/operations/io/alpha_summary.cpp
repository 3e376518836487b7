/*
 * Scans an alpha plane row by row to learn whether it is uniformly opaque or uniformly
 * transparent, and removes it from a bitmap in the opaque case.
 */
#include "operations/io/alpha_summary.h"

#include <cstdint>

namespace vorn {

AlphaSummary SummariseAlpha(TIEBitmap& alpha) {
  AlphaSummary summary;
  RowAccessScope readOnly(alpha, ieRowRead);
  for (int y = 0; y < alpha.Height(); ++y) {
    const std::uint8_t* row = alpha.Row(y);
    for (int x = 0; x < alpha.Width(); ++x) {
      summary.allOpaque = summary.allOpaque && row[x] == 255;
      summary.allTransparent = summary.allTransparent && row[x] == 0;
    }
    // Once both flags are false no later value can change them, so a real mask ends the scan
    // early.
    if (!summary.allOpaque && !summary.allTransparent) break;
  }
  return summary;
}

void DropOpaqueAlpha(TIEBitmap& bitmap) {
  if (bitmap.HasAlpha() && SummariseAlpha(bitmap.Alpha()).allOpaque) bitmap.DropAlpha();
}

}  // namespace vorn
