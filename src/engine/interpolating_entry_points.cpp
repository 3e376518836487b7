/*
 * Forwards the fast linear and area resampling entry points to their plain implementations with
 * the arguments unchanged, adding no work of its own.
 */
#include "engine/reference_paths.h"
#include "engine/resample_paths.h"

namespace vorn {

void FastLinear24(TIEBitmap& source, TIEBitmap& dest, const TIEProgressEvent& progress, void* sender) {
  FastLinearPlain24(source, dest, progress, sender);
}

void FastLinear8(TIEBitmap& source, TIEBitmap& dest) { FastLinearPlain8(source, dest); }

void AreaResample24(TIEBitmap& source, TIEBitmap& dest, bool bicubic, const TIEProgressEvent& progress, void* sender) {
  AreaResamplePlain24(source, dest, bicubic, progress, sender);
}

}  // namespace vorn
