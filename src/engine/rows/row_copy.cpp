/*
 * Copies a row with streamed stores when asked to and AVX2 is active, then leaves the rest to
 * memcpy; fencing is up to the caller.
 */
#include "engine/rows/row_copy.h"

#include <immintrin.h>

#include <cstring>

#include "engine/rows/row_stores_x86.h"
#include "engine/rows/vector_level.h"

namespace vorn {
namespace {

VORN_AVX2 int StreamRow(std::uint8_t* out, const std::uint8_t* in, int bytes) {
  return x86::StoreRowChunks32(out, bytes, RowWrite::kStreamed, [&](int x) VORN_AVX2 {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + x));
  });
}

}  // namespace

void CopyRow(std::uint8_t* out, const std::uint8_t* in, int bytes, RowWrite write) {
  const int done = write == RowWrite::kStreamed && ActiveSimdLevel() >= SimdLevel::Avx2 ? StreamRow(out, in, bytes) : 0;
  // For a 32-aligned streamed row of 101 bytes, done is 100 and one byte remains; when done is 0
  // this copies everything.
  std::memcpy(out + done, in + done, static_cast<size_t>(bytes - done));
}

}  // namespace vorn
