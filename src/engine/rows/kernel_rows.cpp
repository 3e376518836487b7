/*
 * Picks the row loops for an instruction-set level and fences streamed stores.
 */
#include "engine/rows/kernel_rows.h"

#include <immintrin.h>

namespace vorn {
void FenceStreamedRows() { _mm_sfence(); }

const KernelRowKernels& KernelRowsFor(SimdLevel level) {
  switch (level) {
    case SimdLevel::Avx2: return Avx2KernelRows();
    case SimdLevel::Sse41: return Sse41KernelRows();
    case SimdLevel::Scalar:
    // Any other value also gets the plain loops.
    default: return ScalarKernelRows();
  }
}

}  // namespace vorn
