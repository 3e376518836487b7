#include "engine/rows/four_tap_windows.h"

#include <immintrin.h>

#include <algorithm>

#include "engine/rows/kernel_rows.h"
#include "engine/rows/kernel_rows_x86.h"
#include "engine/rows/vector_level.h"

namespace vorn {
namespace {

constexpr int kTaps = 4;
constexpr int kWindowBytes = 16;
// Per chunk and pair of taps: a 32-byte shuffle and 16 weights (a sample
// and a weight per lane and tap).
constexpr size_t kPairOrderBytes = 32;
constexpr size_t kPairWeights = 16;
constexpr size_t kOrderBytes = 2 * kPairOrderBytes;
constexpr size_t kChunkWeights = 2 * kPairWeights;
constexpr std::uint8_t kZero = 0x80;
// Chunks without a window go through the plain loop: more than one in
// this many, and the row loops are faster.
constexpr int kMostPlainChunks = 16;

}  // namespace

FourTapWindows::FourTapWindows(const KernelAxis& axis, int sourceWidth) : axis_(&axis) {
  const auto chunks = static_cast<size_t>(3 * axis.count / kChunk);
  window_.assign(chunks, -1);
  order_.assign(chunks * kOrderBytes, kZero);
  weights_.assign(chunks * kChunkWeights, 0);
  reciprocal_.assign(chunks * kChunk, 0.0f);
  for (int g = 0; g < Chunks(); ++g) Plan(g, sourceWidth);
}

void FourTapWindows::Plan(int g, int sourceWidth) {
  const KernelAxis& axis = *axis_;
  int low = 3 * sourceWidth, high = -1;
  for (int b = kChunk * g; b < kChunk * (g + 1); ++b) {
    const auto pixel = static_cast<size_t>(b / 3);
    if (axis.reciprocal[pixel] == 0.0f) return;
    for (size_t t = 0; t < kTaps; ++t) {
      if (axis.weight[kTaps * pixel + t] == 0) continue;  // padding and dropped taps read nothing
      const int at = 3 * axis.index[kTaps * pixel + t] + b % 3;
      low = std::min(low, at);
      high = std::max(high, at);
    }
  }
  if (high < 0) low = high = 0;
  if (high - low >= kWindowBytes || low + kWindowBytes > 3 * sourceWidth) return;
  const auto chunk = static_cast<size_t>(g);
  window_[chunk] = low;
  for (int lane = 0; lane < kChunk; ++lane) {
    const int b = kChunk * g + lane;
    const auto pixel = static_cast<size_t>(b / 3);
    // Lanes 0-3 in the low 128-bit half, 4-7 in the high; both halves hold
    // the window, so each shuffle index is an offset into it.
    for (size_t t = 0; t < kTaps; ++t) {
      const size_t pair = t / 2, cell = 2 * static_cast<size_t>(lane) + t % 2;
      const std::int16_t w = axis.weight[kTaps * pixel + t];
      weights_[chunk * kChunkWeights + pair * kPairWeights + cell] = w;
      if (w != 0) {
        order_[chunk * kOrderBytes + pair * kPairOrderBytes + 2 * cell] =
            static_cast<std::uint8_t>(3 * axis.index[kTaps * pixel + t] + b % 3 - low);
      }
    }
    reciprocal_[chunk * kChunk + static_cast<size_t>(lane)] = axis.reciprocal[pixel];
  }
}

std::optional<FourTapWindows> FourTapWindows::For(const KernelAxis& axis, int sourceWidth) {
  if (axis.taps != kTaps || axis.count * 3 < 2 * kChunk) return std::nullopt;
  FourTapWindows windows(axis, sourceWidth);
  const auto plain = std::count(windows.window_.begin(), windows.window_.end(), -1);
  if (plain * kMostPlainChunks > static_cast<std::ptrdiff_t>(windows.window_.size())) return std::nullopt;
  return windows;
}

void FourTapWindows::ResolveBytes(const std::uint8_t* src, std::uint8_t* out, int first, int end) const {
  // Whole pixels: bytes of the pixels at either end that lie outside get
  // the values they get anyway.
  ResolvePixels3(src, out, *axis_, first / 3, std::min(axis_->count, (end + 2) / 3));
}

namespace {

// The eight totals of chunk g's bytes, divided.
VORN_AVX2_INLINE __m256i ChunkQuotients(const std::uint8_t* src, std::int32_t window, const std::uint8_t* order,
                                        const std::int16_t* weights, const float* reciprocals) {
  const __m256i bytes = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + window)));
  const auto pair = [&](size_t k) VORN_AVX2 {
    const __m256i samples =
        _mm256_shuffle_epi8(bytes, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(order + kPairOrderBytes * k)));
    return _mm256_madd_epi16(samples, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights + kPairWeights * k)));
  };
  return x86::Quotients(_mm256_add_epi32(pair(0), pair(1)), _mm256_loadu_ps(reciprocals));
}

}  // namespace

VORN_AVX2 void FourTapWindows::Run(const std::uint8_t* src, std::uint8_t* out) const {
  // Plain pointers: the stores may alias anything, tables read through the
  // vectors would be looked up again after each.
  const std::int32_t* window = window_.data();
  const std::uint8_t* order = order_.data();
  const std::int16_t* weights = weights_.data();
  const float* reciprocal = reciprocal_.data();
  const int chunks = Chunks();
  const auto quotients = [&](int g) VORN_AVX2 {
    const auto chunk = static_cast<size_t>(g);
    return ChunkQuotients(src, window[g], order + kOrderBytes * chunk, weights + kChunkWeights * chunk,
                          reciprocal + kChunk * chunk);
  };
  int g = 0;
  for (; g + 2 <= chunks; g += 2) {
    if (window[g] < 0 || window[g + 1] < 0) {
      ResolveBytes(src, out, kChunk * g, kChunk * (g + 2));
      continue;
    }
    // Per 128-bit half, chunk g's lanes then g + 1's: the saturating packs
    // clamp to 0..255 as the plain loop does; one unpack puts the halves
    // in order.
    const __m256i words = _mm256_packs_epi32(quotients(g), quotients(g + 1));
    const __m256i bytes = _mm256_packus_epi16(words, words);
    const __m128i ordered = _mm_unpacklo_epi32(_mm256_castsi256_si128(bytes), _mm256_extracti128_si256(bytes, 1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + kChunk * g), ordered);
  }
  ResolveBytes(src, out, kChunk * g, 3 * axis_->count);
}

}  // namespace vorn
