/*
 * Reduces each destination pixel to two source pixels and two weights, then blends whole rows from
 * those taps. Fits must accept an axis before it is given to the constructor, which scans the taps
 * again but ignores the scan's verdict. Construction lays the taps out in windows_ and derives the
 * doubled second weights from it. Run then passes RunInChunkPairs two callbacks over that shared
 * layout: BlendChunk for a chunk of sixteen bytes and the scalar BlendBytes for a range of bytes.
 */
#include "engine/two_tap_blend.h"

#include <immintrin.h>

#include <vector>

namespace vorn {
namespace {

// A power of two, so that BlendBytes can divide by the total with a shift of 8.
constexpr int kBlendTotal = 256;

// The nonzero taps of list i, in order; false when there are more than two
// or one is negative.
bool NonzeroTaps(const KernelAxis& axis, int i, int (&at)[2], int& found) {
  const size_t base = static_cast<size_t>(i) * static_cast<size_t>(axis.taps);
  found = 0;
  for (int t = 0; t < axis.taps; ++t) {
    const std::int16_t w = axis.weight[base + static_cast<size_t>(t)];
    if (w == 0) continue;
    // A third nonzero tap stops the scan before `at` would be written past its two slots. Zero
    // weights do not count: 0, 64, 192, 0 gives at = {1, 2} and found = 2.
    if (w < 0 || found == 2) return false;
    at[found++] = t;
  }
  return true;
}

std::vector<TwoTapPixel> PixelsOf(const KernelAxis& axis) {
  std::vector<TwoTapPixel> pixels(static_cast<size_t>(axis.count));
  for (int i = 0; i < axis.count; ++i) {
    int at[2] = {0, 0}, found = 0;
    NonzeroTaps(axis, i, at, found);
    const size_t base = static_cast<size_t>(i) * static_cast<size_t>(axis.taps);
    const auto index = [&](int t) { return axis.index[base + static_cast<size_t>(t)]; };
    const auto weight = [&](int t) { return static_cast<std::uint16_t>(axis.weight[base + static_cast<size_t>(t)]); };
    // A single tap is named twice with a second weight of 0, so the two-tap formula still holds:
    // (a * 256 + a * 0) >> 8 = a.
    pixels[static_cast<size_t>(i)] = found == 1 ? TwoTapPixel{index(at[0]), index(at[0]), weight(at[0]), 0}
                                                : TwoTapPixel{index(at[0]), index(at[1]), weight(at[0]), weight(at[1])};
  }
  return pixels;
}

// Sixteen destination bytes as 16-bit lanes, from chunk g's doubled weights.
__attribute__((target("avx2"))) inline __m256i BlendChunk(const std::uint8_t* src, const TwoTapWindows::View& windows,
                                                          const std::uint16_t* doubledWeights, int g) {
  const ChunkBytes picked = PickChunk(windows, src, g);
  const std::uint16_t* weights = doubledWeights + static_cast<size_t>(TwoTapWindows::kChunk) * static_cast<size_t>(g);
  return BlendLanes(picked.first, picked.second, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights)));
}

// Weights of at most 255 (a second weight of 256 would leave the first
// 0): doubled, they stay positive 16-bit lanes.
std::vector<std::uint16_t> DoubledSecondWeights(const TwoTapWindows& windows) {
  const TwoTapWindows::View view(windows);
  // Sized in whole chunks because BlendChunk loads a full 256-bit register of weights from kChunk
  // * g.
  std::vector<std::uint16_t> doubled(static_cast<size_t>(TwoTapWindows::kChunk) * static_cast<size_t>(view.Chunks()));
  for (size_t lane = 0; lane < doubled.size(); ++lane) {
    const int g = static_cast<int>(lane / TwoTapWindows::kChunk);
    doubled[lane] = static_cast<std::uint16_t>(2 * view.SecondWeight(g)[lane % TwoTapWindows::kChunk]);
  }
  return doubled;
}

}  // namespace

// An axis without destination pixels does not fit: the loop is skipped and the count decides.
bool TwoTapBlend::Fits(const KernelAxis& axis) {
  for (int i = 0; i < axis.count; ++i) {
    int at[2], found;
    if (!NonzeroTaps(axis, i, at, found) || found == 0) return false;
    // The total bounds the result: two bytes of 255 give 255 * 256 >> 8 = 255, which still fits a
    // byte.
    if (axis.weightTotal[static_cast<size_t>(i)] != kBlendTotal) return false;
  }
  return axis.count > 0;
}

// The second initialiser reads windows_, so windows_ has to be initialised first; members are
// initialised in the order of their declaration, not of this list.
TwoTapBlend::TwoTapBlend(const KernelAxis& axis, int sourceWidth)
    : windows_(PixelsOf(axis), sourceWidth), doubledWeight_(DoubledSecondWeights(windows_)) {}

void TwoTapBlend::BlendBytes(const std::uint8_t* src, std::uint8_t* out, int first, int end) const {
  for (int b = first; b < end; ++b) {
    const TwoTapWindows::ByteTaps t = windows_.TapsOf(b);
    // Rounds down: bytes 100 and 200 with weights 192 and 64 give 32000 >> 8 = 125.
    out[b] = static_cast<std::uint8_t>((src[t.first] * t.firstWeight + src[t.second] * t.secondWeight) >> 8);
  }
}

// The lambda carries its own target attribute because it is a separate function and does not take
// over the one on Run.
__attribute__((target("avx2"))) void TwoTapBlend::Run(const std::uint8_t* src, std::uint8_t* out) const {
  const std::uint16_t* doubledWeights = doubledWeight_.data();
  RunInChunkPairs(
      windows_, out,
      [&](const TwoTapWindows::View& view, int g)
          __attribute__((target("avx2"))) { return BlendChunk(src, view, doubledWeights, g); },
      [&](int first, int end) { BlendBytes(src, out, first, end); });
}

}  // namespace vorn
