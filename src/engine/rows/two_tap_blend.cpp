#include "engine/rows/two_tap_blend.h"

#include <immintrin.h>

#include <vector>

#include "engine/rows/vector_level.h"

namespace vorn {
namespace {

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

// A destination pixel that reads one source pixel (weight 256) reads it
// twice at 128 and 128: every weight then fits a byte factor.
std::vector<TwoTapPixel> PixelsOf(const KernelAxis& axis) {
  std::vector<TwoTapPixel> pixels(static_cast<size_t>(axis.count));
  for (int i = 0; i < axis.count; ++i) {
    int at[2] = {0, 0}, found = 0;
    NonzeroTaps(axis, i, at, found);
    const size_t base = static_cast<size_t>(i) * static_cast<size_t>(axis.taps);
    const auto index = [&](int t) { return axis.index[base + static_cast<size_t>(t)]; };
    const auto weight = [&](int t) { return static_cast<std::uint16_t>(axis.weight[base + static_cast<size_t>(t)]); };
    pixels[static_cast<size_t>(i)] = found == 1
                                         ? TwoTapPixel{index(at[0]), index(at[0]), kBlendTotal / 2, kBlendTotal / 2}
                                         : TwoTapPixel{index(at[0]), index(at[1]), weight(at[0]), weight(at[1])};
  }
  return pixels;
}

// Sixteen destination bytes as 16-bit lanes. The multiply-add takes its
// second operand as signed bytes, so the source bytes go in less 128: it
// gives a x w0 + b x w1 - 128 x 256, in -32768..32512 and never
// saturating; adding 32768 back (flipping the top bit) and shifting by 8
// gives (a x w0 + b x w1) >> 8.
VORN_AVX2 inline __m256i BlendChunk(const std::uint8_t* src, const TwoTapWindows::View& windows,
                                    const std::uint8_t* orders, const std::uint8_t* weights, int g) {
  const __m256i centred = _mm256_xor_si256(PickPairs(windows, orders, src, g), _mm256_set1_epi8(-128));
  const __m256i factors = _mm256_loadu_si256(
      reinterpret_cast<const __m256i*>(weights + TwoTapWindows::kOrderBytes * static_cast<size_t>(g)));
  const __m256i biased = _mm256_maddubs_epi16(factors, centred);
  return _mm256_srli_epi16(_mm256_xor_si256(biased, _mm256_set1_epi16(-32768)), 8);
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

TwoTapBlend::TwoTapBlend(const KernelAxis& axis, int sourceWidth)
    : windows_(PixelsOf(axis), sourceWidth), pairOrder_(PairOrders(windows_)), pairWeight_(PairWeights(windows_)) {}

void TwoTapBlend::BlendBytes(const std::uint8_t* src, std::uint8_t* out, int first, int end) const {
  for (int b = first; b < end; ++b) {
    const TwoTapWindows::ByteTaps t = windows_.TapsOf(b);
    out[b] = static_cast<std::uint8_t>((src[t.first] * t.firstWeight + src[t.second] * t.secondWeight) >> 8);
  }
}

VORN_AVX2 void TwoTapBlend::Run(const std::uint8_t* src, std::uint8_t* out) const {
  const std::uint8_t* orders = pairOrder_.data();
  const std::uint8_t* weights = pairWeight_.data();
  RunInChunkPairs(
      windows_, out,
      [&](const TwoTapWindows::View& view, int g) VORN_AVX2 { return BlendChunk(src, view, orders, weights, g); },
      [&](int first, int end) { BlendBytes(src, out, first, end); });
}

}  // namespace vorn
