#include "engine/two_tap_blend.h"

#include <immintrin.h>

#include <algorithm>

namespace vorn {
namespace {

constexpr int kChunk = 16;  // destination bytes per step
constexpr int kBlendTotal = 256;

// The nonzero taps of list i, in order; false when there are more than two
// or one is negative.
bool NonzeroTaps(const KernelAxis& axis, int i, int (&at)[2], int& found) {
  const size_t base = static_cast<size_t>(i) * static_cast<size_t>(axis.taps);
  found = 0;
  for (int t = 0; t < axis.taps; ++t) {
    const std::int16_t w = axis.weight[base + static_cast<size_t>(t)];
    if (w == 0) continue;
    if (w < 0 || found == 2) return false;
    at[found++] = t;
  }
  return true;
}

__attribute__((target("avx2"))) inline __m256i Pick(__m128i window, const std::uint8_t* order) {
  return _mm256_cvtepu8_epi16(_mm_shuffle_epi8(window, _mm_loadu_si128(reinterpret_cast<const __m128i*>(order))));
}

// Sixteen destination bytes as 16-bit lanes: b - a scaled by 128 (within
// 16 bits for any bytes), times twice the weight, keeps the high half:
// (b - a) x w >> 8, rounded down as the shift rounds the full total.
__attribute__((target("avx2"))) inline __m256i BlendChunk(const std::uint8_t* src, std::int32_t window, size_t at,
                                                          const std::uint8_t* firstOrder,
                                                          const std::uint8_t* secondOrder,
                                                          const std::int16_t* doubleWeight) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + window));
  const __m256i a = Pick(bytes, firstOrder + at), b = Pick(bytes, secondOrder + at);
  const __m256i weights = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(doubleWeight + at));
  return _mm256_add_epi16(a, _mm256_mulhi_epi16(_mm256_slli_epi16(_mm256_sub_epi16(b, a), 7), weights));
}

}  // namespace

bool TwoTapBlend::Fits(const KernelAxis& axis) {
  for (int i = 0; i < axis.count; ++i) {
    int at[2], found;
    if (!NonzeroTaps(axis, i, at, found) || found == 0) return false;
    if (axis.weightTotal[static_cast<size_t>(i)] != kBlendTotal) return false;
  }
  return axis.count > 0;
}

TwoTapBlend::TwoTapBlend(const KernelAxis& axis, int sourceWidth) : bytes_(3 * axis.count) {
  pixels_.resize(static_cast<size_t>(axis.count));
  for (int i = 0; i < axis.count; ++i) {
    int at[2] = {0, 0}, found = 0;
    NonzeroTaps(axis, i, at, found);
    const size_t base = static_cast<size_t>(i) * static_cast<size_t>(axis.taps);
    const int first = axis.index[base + static_cast<size_t>(at[0])];
    pixels_[static_cast<size_t>(i)] = found == 1 ? PixelTaps{first, first, 0}
                                                 : PixelTaps{first, axis.index[base + static_cast<size_t>(at[1])],
                                                             axis.weight[base + static_cast<size_t>(at[1])]};
  }
  const int chunks = bytes_ / kChunk;
  window_.assign(static_cast<size_t>(chunks), -1);
  firstOrder_.assign(static_cast<size_t>(chunks) * kChunk, 0);
  secondOrder_.assign(firstOrder_.size(), 0);
  doubleWeight_.assign(firstOrder_.size(), 0);
  for (int g = 0; g < chunks; ++g) {
    int low = 3 * sourceWidth, high = 0;
    for (int b = kChunk * g; b < kChunk * (g + 1); ++b) {
      const PixelTaps& p = pixels_[static_cast<size_t>(b / 3)];
      low = std::min({low, 3 * p.first + b % 3, 3 * p.second + b % 3});
      high = std::max({high, 3 * p.first + b % 3, 3 * p.second + b % 3});
    }
    if (high - low >= kChunk || low + kChunk > 3 * sourceWidth) continue;
    window_[static_cast<size_t>(g)] = low;
    for (int b = kChunk * g; b < kChunk * (g + 1); ++b) {
      const PixelTaps& p = pixels_[static_cast<size_t>(b / 3)];
      firstOrder_[static_cast<size_t>(b)] = static_cast<std::uint8_t>(3 * p.first + b % 3 - low);
      secondOrder_[static_cast<size_t>(b)] = static_cast<std::uint8_t>(3 * p.second + b % 3 - low);
      doubleWeight_[static_cast<size_t>(b)] = static_cast<std::int16_t>(2 * p.weight);
    }
  }
}

void TwoTapBlend::BlendBytes(const std::uint8_t* src, std::uint8_t* out, int first, int end) const {
  for (int b = first; b < end; ++b) {
    const PixelTaps& p = pixels_[static_cast<size_t>(b / 3)];
    const int a = src[3 * p.first + b % 3], c = src[3 * p.second + b % 3];
    out[b] = static_cast<std::uint8_t>((a * (kBlendTotal - p.weight) + c * p.weight) >> 8);
  }
}

__attribute__((target("avx2"))) void TwoTapBlend::Run(const std::uint8_t* src, std::uint8_t* out) const {
  const int chunks = static_cast<int>(window_.size());
  const std::int32_t* window = window_.data();
  const std::uint8_t* firstOrder = firstOrder_.data();
  const std::uint8_t* secondOrder = secondOrder_.data();
  const std::int16_t* doubleWeight = doubleWeight_.data();
  int g = 0;
  for (; g + 2 <= chunks; g += 2) {
    if (window[g] < 0 || window[g + 1] < 0) {
      BlendBytes(src, out, kChunk * g, kChunk * (g + 2));
      continue;
    }
    // The pack interleaves the two chunks' halves; the permute puts them back.
    const size_t at = static_cast<size_t>(kChunk) * static_cast<size_t>(g);
    const __m256i low = BlendChunk(src, window[g], at, firstOrder, secondOrder, doubleWeight);
    const __m256i high = BlendChunk(src, window[g + 1], at + kChunk, firstOrder, secondOrder, doubleWeight);
    const __m256i packed = _mm256_packus_epi16(low, high);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + kChunk * g), _mm256_permute4x64_epi64(packed, 0xD8));
  }
  BlendBytes(src, out, kChunk * g, bytes_);
}

}  // namespace vorn
