/*
 * Copies one 3-byte source pixel to each destination pixel, at the positions a kernel axis gives,
 * four pixels per shuffle where possible. The constructor stores a 16-byte source window and a
 * shuffle order for each group of four, or -1 where no window fits. Run needs SSE4.1 for the
 * shuffles; pixels of groups without a window, and those left after the last full group, go
 * through CopyPixels.
 */
#include "engine/pixel_gather.h"

#include <immintrin.h>

#include <algorithm>
#include <cstring>

#include "engine/kernel_rows.h"

namespace vorn {

PixelGather::PixelGather(const KernelAxis& axis, int sourceWidth) : axis_(axis), sourceWidth_(sourceWidth) {
  const int groups = axis.count / 4;
  window_.assign(static_cast<size_t>(groups), -1);
  order_.assign(static_cast<size_t>(groups) * 16, 0x80);  // 0x80: shuffle in a zero
  for (int g = 0; g < groups; ++g) {
    int low = SourceOf(4 * g), high = low;
    for (int m = 1; m < 4; ++m) {
      low = std::min(low, SourceOf(4 * g + m));
      high = std::max(high, SourceOf(4 * g + m));
    }
    // The four pixels must fit in 16 bytes, so their sources may lie at most 4 apart (15 bytes),
    // and the load must end inside the row. In a row of 100 pixels the lowest source may be 94
    // (282 + 16 = 298 bytes), but not 95.
    if (3 * (high - low) + 3 > 16 || 3 * low + 16 > 3 * sourceWidth) continue;
    window_[static_cast<size_t>(g)] = 3 * low;
    for (int m = 0; m < 4; ++m) {
      for (int c = 0; c < 3; ++c) {
        order_[16 * static_cast<size_t>(g) + static_cast<size_t>(3 * m + c)] =
            static_cast<std::uint8_t>(3 * (SourceOf(4 * g + m) - low) + c);
      }
    }
  }
}

__attribute__((target("sse4.1"))) void PixelGather::RunShuffled(const std::uint8_t* src, std::uint8_t* out) const {
  const int groups = static_cast<int>(window_.size());
  for (int g = 0; g < groups; ++g) {
    const int i = 4 * g;
    const std::int32_t window = window_[static_cast<size_t>(g)];
    if (window < 0) {
      CopyPixels(src, out, i, i + 4);
      continue;
    }
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + window));
    const __m128i order = _mm_loadu_si128(reinterpret_cast<const __m128i*>(order_.data() + 16 * size_t(g)));
    const __m128i pixels = _mm_shuffle_epi8(bytes, order);
    // A full store covers 16 bytes from pixel i, which reaches into the sixth pixel. Closer to the
    // end, just the 12 bytes of the group are written, as 8 and 4.
    if (i + 6 <= axis_.count) {
      // The last 4 bytes land on the next pixels, which are written next.
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * i), pixels);
    } else {
      _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 3 * i), pixels);
      const std::int32_t last = _mm_extract_epi32(pixels, 2);
      std::memcpy(out + 3 * i + 8, &last, 4);
    }
  }
}

void PixelGather::Run(const std::uint8_t* src, std::uint8_t* out) const {
  if (ActiveSimdLevel() < SimdLevel::Sse41) {
    CopySingleTaps<3>(src, out, axis_, sourceWidth_);
    return;
  }
  RunShuffled(src, out);
  CopyPixels(src, out, 4 * static_cast<int>(window_.size()), axis_.count);
}

void PixelGather::CopyPixels(const std::uint8_t* src, std::uint8_t* out, int first, int end) const {
  for (int i = first; i < end; ++i) std::memcpy(out + 3 * i, src + 3 * static_cast<size_t>(SourceOf(i)), 3);
}

}  // namespace vorn
