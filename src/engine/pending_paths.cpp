// Placeholders for the kernel and interpolating paths until they are built;
// they refuse loudly rather than leave pixels unwritten.
#include <stdexcept>

#include "engine/resample_paths.h"

namespace vorn {
namespace {
[[noreturn]] void Pending(const char* path) { throw std::logic_error(std::string(path) + ": not available yet"); }
}  // namespace

void KernelResample24(TIEBitmap&, TIEBitmap&, TResampleFilter, const TIEProgressEvent&, void*) {
  Pending("kernel resampler");
}
void KernelResampleBW1(TIEBitmap&, TIEBitmap&, TResampleFilter) { Pending("kernel resampler"); }
void KernelResample8(TIEBitmap&, TIEBitmap&, TResampleFilter) { Pending("kernel resampler"); }
void FastLinear24(TIEBitmap&, TIEBitmap&, const TIEProgressEvent&, void*) { Pending("fast linear"); }
void FastLinear8(TIEBitmap&, TIEBitmap&) { Pending("fast linear"); }
void AreaResample24(TIEBitmap&, TIEBitmap&, bool, const TIEProgressEvent&, void*) { Pending("area resampler"); }
void LinearBW1(TIEBitmap&, TIEBitmap&) { Pending("1-bit linear"); }
void BoxShrinkBW1(TIEBitmap&, TIEBitmap&) { Pending("1-bit box shrink"); }

}  // namespace vorn
