// The stores of the row loops that write whole rows in vector chunks:
// cached, or streamed past the caches (see RowWrite). Callers must have
// checked the processor first.
#pragma once

#include <immintrin.h>

#include <cstdint>

#include "engine/kernel_rows.h"

namespace vorn::x86 {

// Streamed rows (see RowWrite) need aligned stores: the row loops store
// one cached chunk at 0, then streamed chunks from the first aligned x on,
// which write the bytes they share with the first chunk again, with the
// same values. Returns that x, or -1 where the whole row is cached: rows
// meant to be, and rows of fewer than two chunks.
inline int StreamedFrom(const std::uint8_t* out, int bytes, RowWrite write, int width) {
  if (write == RowWrite::kCached || bytes < 2 * width) return -1;
  return width - static_cast<int>(reinterpret_cast<std::uintptr_t>(out) % static_cast<std::uintptr_t>(width));
}

// Stores a row of `bytes` bytes in 16-byte chunks, chunk(x) giving bytes
// [x, x + 16) for any x. Returns where the chunks stopped: the bytes from
// there on are the caller's.
template <typename Chunk>
__attribute__((target("sse4.1"), always_inline)) inline int StoreRowChunks16(std::uint8_t* out, int bytes,
                                                                             RowWrite write, const Chunk& chunk) {
  int x = StreamedFrom(out, bytes, write, 16);
  if (x < 0) {
    for (x = 0; x + 16 <= bytes; x += 16) _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), chunk(x));
    return x;
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), chunk(0));
  for (; x + 16 <= bytes; x += 16) _mm_stream_si128(reinterpret_cast<__m128i*>(out + x), chunk(x));
  _mm_sfence();
  return x;
}

// The same in 32-byte chunks.
template <typename Chunk>
__attribute__((target("avx2"), always_inline)) inline int StoreRowChunks32(std::uint8_t* out, int bytes, RowWrite write,
                                                                           const Chunk& chunk) {
  int x = StreamedFrom(out, bytes, write, 32);
  if (x < 0) {
    for (x = 0; x + 32 <= bytes; x += 32) _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), chunk(x));
    return x;
  }
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), chunk(0));
  for (; x + 32 <= bytes; x += 32) _mm256_stream_si256(reinterpret_cast<__m256i*>(out + x), chunk(x));
  _mm_sfence();
  return x;
}

}  // namespace vorn::x86
