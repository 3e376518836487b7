/*
 * Converts pixel kinds on a scratch copy and swaps colour byte order in place.
 */
#include "operations/io/io_convert.h"

#include <utility>

namespace vorn {

TIEBitmap& WithKind(TIEBitmap& source, TIEBitmap& scratch, TIEPixelKind kind) {
  // No copy here: the result is the caller's own buffer.
  if (source.Kind() == kind) return source;
  scratch.Assign(source);
  scratch.ConvertTo(kind);
  return scratch;
}

void SwapRedBlue(std::uint8_t* pixels, int width) {
  for (int x = 0; x < width; ++x) std::swap(pixels[3 * x], pixels[3 * x + 2]);
}

}  // namespace vorn
