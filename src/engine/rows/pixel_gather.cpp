#include "engine/rows/pixel_gather.h"

#include <immintrin.h>

#include <algorithm>
#include <cstring>

#include "engine/rows/kernel_rows.h"
#include "engine/rows/kernel_rows_x86.h"
#include "engine/rows/vector_level.h"

namespace vorn {

PixelGather::PixelGather(const KernelAxis& axis, int sourceWidth) : axis_(axis), sourceWidth_(sourceWidth) {
  const int groups = axis.count / 4, wideGroups = axis.count / 8;
  window_.resize(static_cast<size_t>(groups));
  order_.assign(static_cast<size_t>(groups) * 16, 0x80);  // 0x80: shuffle in a zero
  for (int g = 0; g < groups; ++g) {
    window_[static_cast<size_t>(g)] = WindowOf(4 * g, 4);
    FillOrder(4 * g, 4, window_[static_cast<size_t>(g)], order_.data() + 16 * static_cast<size_t>(g));
  }
  wideWindow_.resize(static_cast<size_t>(wideGroups));
  wideOrder_.assign(static_cast<size_t>(wideGroups) * 32, 0x80);
  for (int w = 0; w < wideGroups; ++w) {
    wideWindow_[static_cast<size_t>(w)] = WindowOf(8 * w, 8);
    FillOrder(8 * w, 8, wideWindow_[static_cast<size_t>(w)], wideOrder_.data() + 32 * static_cast<size_t>(w));
  }
}

int PixelGather::WindowOf(int first, int pixels) const {
  int low = SourceOf(first), high = low;
  for (int m = 1; m < pixels; ++m) {
    low = std::min(low, SourceOf(first + m));
    high = std::max(high, SourceOf(first + m));
  }
  if (3 * (high - low) + 3 > 16 || 3 * low + 16 > 3 * sourceWidth_) return -1;
  return 3 * low;
}

// Byte k of the pixels' 3 x `pixels` bytes comes from lane k of the
// shuffle; a 256-bit shuffle picks within each 16-byte half, and both
// halves hold the same window.
void PixelGather::FillOrder(int first, int pixels, int window, std::uint8_t* order) const {
  if (window < 0) return;
  for (int m = 0; m < pixels; ++m) {
    for (int c = 0; c < 3; ++c) {
      order[3 * m + c] = static_cast<std::uint8_t>(3 * SourceOf(first + m) + c - window);
    }
  }
}

VORN_SSE41 void PixelGather::MoveGroup(const std::uint8_t* src, std::uint8_t* out, int g) const {
  const int i = 4 * g;
  const std::int32_t window = window_[static_cast<size_t>(g)];
  if (window < 0) {
    CopyPixels(src, out, i, i + 4);
    return;
  }
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + window));
  const __m128i order = _mm_loadu_si128(reinterpret_cast<const __m128i*>(order_.data() + 16 * size_t(g)));
  const __m128i pixels = _mm_shuffle_epi8(bytes, order);
  if (i + 6 <= axis_.count) {
    // The last 4 bytes land on the next pixels, which are written next.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * i), pixels);
  } else {
    x86::StoreTwelveBytes(pixels, out + 3 * i);
  }
}

void PixelGather::RunShuffled(const std::uint8_t* src, std::uint8_t* out) const {
  for (int g = 0; g < static_cast<int>(window_.size()); ++g) MoveGroup(src, out, g);
}

VORN_AVX2 void PixelGather::RunWide(const std::uint8_t* src, std::uint8_t* out) const {
  const int wideGroups = static_cast<int>(wideWindow_.size());
  // A store's last 8 bytes land on the next pixels, written next, so only
  // groups with 3 more pixels after them store 32 bytes.
  const int whole = axis_.count >= 11 ? std::min((axis_.count - 11) / 8 + 1, wideGroups) : 0;
  // Plain pointers: tables read through the members would be looked up
  // again after every store, which may alias them.
  const std::int32_t* windows = wideWindow_.data();
  const std::uint8_t* orders = wideOrder_.data();
  int w = 0;
  for (; w < whole; ++w) {
    const std::int32_t window = windows[w];
    if (window < 0) {
      MoveGroup(src, out, 2 * w);
      MoveGroup(src, out, 2 * w + 1);
      continue;
    }
    const __m256i bytes = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + window)));
    const __m256i order = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(orders + 32 * size_t(w)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 24 * w), _mm256_shuffle_epi8(bytes, order));
  }
  for (int g = 2 * w; g < static_cast<int>(window_.size()); ++g) MoveGroup(src, out, g);
}

void PixelGather::Run(const std::uint8_t* src, std::uint8_t* out) const {
  const SimdLevel level = ActiveSimdLevel();
  if (level < SimdLevel::Sse41) {
    CopySingleTaps<3>(src, out, axis_, sourceWidth_);
    return;
  }
  if (level >= SimdLevel::Avx2) {
    RunWide(src, out);
  } else {
    RunShuffled(src, out);
  }
  CopyPixels(src, out, 4 * static_cast<int>(window_.size()), axis_.count);
}

void PixelGather::CopyPixels(const std::uint8_t* src, std::uint8_t* out, int first, int end) const {
  for (int i = first; i < end; ++i) std::memcpy(out + 3 * i, src + 3 * static_cast<size_t>(SourceOf(i)), 3);
}

}  // namespace vorn
