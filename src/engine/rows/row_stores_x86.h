// The stores of the row loops that write whole rows in vector chunks:
// cached, or streamed past the caches (see RowWrite). Callers must have
// checked the processor first.
//
// Streamed rows need aligned vector stores. A 4-aligned row is streamed
// whole: the bytes before its first aligned chunk and after its last go
// out in 4-byte streamed pieces of chunk(0) and of the row's last chunk,
// and only its last bytes % 4 are left to the caller. A cached store there
// would read its line in from memory, once or twice per row, and hold up
// the streamed stores to the same line. Other rows store one cached chunk
// at 0, then stream from the first aligned x on (writing the bytes they
// share with the first chunk again, with the same values). Rows meant to
// be cached, and rows of fewer than two chunks, are cached throughout.
//
// Streamed stores are not fenced here: a row band fences them once for all
// its rows (FenceStreamedRows).
#pragma once

#include <immintrin.h>

#include <cstdint>
#include <cstring>

#include "engine/rows/kernel_rows.h"
#include "engine/rows/vector_level.h"

namespace vorn::x86 {

// The smallest streamed store, and so the alignment a row needs to be
// streamed whole.
constexpr int kStreamedPiece = 4;

// Where the chunks of a row of `bytes` bytes go, in chunks of `width`.
struct RowChunks {
  bool streamed = false;  // else cached chunks from 0 on
  bool whole = false;     // streamed to its last bytes % 4
  int first = 0;          // the first streamed (aligned) chunk

  RowChunks(const std::uint8_t* out, int bytes, RowWrite write, int width) {
    if (write == RowWrite::kCached || bytes < 2 * width) return;
    const int misalignment = static_cast<int>(reinterpret_cast<std::uintptr_t>(out) % static_cast<unsigned>(width));
    streamed = true;
    whole = misalignment % kStreamedPiece == 0;
    first = misalignment == 0 ? 0 : width - misalignment;
  }

  // Where the streamed pieces after the last streamed chunk (ending at x)
  // end: x itself where there are none.
  int TailEnd(int x, int bytes) const { return whole ? x + (bytes - x) / kStreamedPiece * kStreamedPiece : x; }
};

// Streams bytes [first, end) of a row from `held`, its bytes [at, ...), in
// 4-byte pieces: out + first must be 4-aligned, end - first a multiple of 4.
inline void StreamPieces(std::uint8_t* out, const std::uint8_t* held, int at, int first, int end) {
  for (int x = first; x < end; x += kStreamedPiece) {
    int piece;
    std::memcpy(&piece, held + (x - at), sizeof piece);
    _mm_stream_si32(reinterpret_cast<int*>(out + x), piece);
  }
}

// The bytes of a streamed row before its first aligned chunk, from
// `held`, the row's first chunk.
inline void StoreHead(std::uint8_t* out, const std::uint8_t* held, const RowChunks& chunks, int width) {
  if (chunks.whole) {
    StreamPieces(out, held, 0, 0, chunks.first);
  } else {
    std::memcpy(out, held, static_cast<size_t>(width));
  }
}

// Stores a row of `bytes` bytes in 16-byte chunks, chunk(x) giving bytes
// [x, x + 16) for any x. Returns where the stores stopped: the bytes from
// there on are the caller's.
template <typename Chunk>
VORN_SSE41_INLINE int StoreRowChunks16(std::uint8_t* out, int bytes, RowWrite write, const Chunk& chunk) {
  constexpr int kWidth = 16;
  const RowChunks chunks(out, bytes, write, kWidth);
  int x = 0;
  if (!chunks.streamed) {
    for (; x + kWidth <= bytes; x += kWidth) _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), chunk(x));
    return x;
  }
  alignas(kWidth) std::uint8_t held[kWidth];
  if (chunks.first > 0) {
    _mm_store_si128(reinterpret_cast<__m128i*>(held), chunk(0));
    StoreHead(out, held, chunks, kWidth);
  }
  for (x = chunks.first; x + kWidth <= bytes; x += kWidth)
    _mm_stream_si128(reinterpret_cast<__m128i*>(out + x), chunk(x));
  const int end = chunks.TailEnd(x, bytes);
  if (end == x) return x;
  _mm_store_si128(reinterpret_cast<__m128i*>(held), chunk(bytes - kWidth));
  StreamPieces(out, held, bytes - kWidth, x, end);
  return end;
}

// The same in 32-byte chunks. (Two copies: a template cannot take the
// instruction set of its caller, and each needs its own.)
template <typename Chunk>
VORN_AVX2_INLINE int StoreRowChunks32(std::uint8_t* out, int bytes, RowWrite write, const Chunk& chunk) {
  constexpr int kWidth = 32;
  const RowChunks chunks(out, bytes, write, kWidth);
  int x = 0;
  if (!chunks.streamed) {
    for (; x + kWidth <= bytes; x += kWidth) _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), chunk(x));
    return x;
  }
  alignas(kWidth) std::uint8_t held[kWidth];
  if (chunks.first > 0) {
    _mm256_store_si256(reinterpret_cast<__m256i*>(held), chunk(0));
    StoreHead(out, held, chunks, kWidth);
  }
  for (x = chunks.first; x + kWidth <= bytes; x += kWidth) {
    _mm256_stream_si256(reinterpret_cast<__m256i*>(out + x), chunk(x));
  }
  const int end = chunks.TailEnd(x, bytes);
  if (end == x) return x;
  _mm256_store_si256(reinterpret_cast<__m256i*>(held), chunk(bytes - kWidth));
  StreamPieces(out, held, bytes - kWidth, x, end);
  return end;
}

}  // namespace vorn::x86
