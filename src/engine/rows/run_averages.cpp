#include "engine/rows/run_averages.h"

#include <immintrin.h>

#include <algorithm>

#include "engine/rows/kernel_rows.h"
#include "engine/rows/kernel_rows_x86.h"

namespace vorn {
namespace {

constexpr int kShortestRun = 2;  // a single pixel has no reciprocal below 2^16
constexpr int kLongestRun = 5;   // five 3-byte pixels fill one 16-byte load
constexpr int kLoadBytes = 16;
constexpr std::uint16_t kLoose = 0xFFFF;

// sum / n as the high half of sum x Magic(n): n's reciprocal rounded up
// to 16 bits, whose excess stays too small to carry any sum of n bytes
// past the next multiple of n.
constexpr std::uint16_t Magic(int n) { return static_cast<std::uint16_t>(((1 << 16) + n - 1) / n); }

constexpr bool MagicIsExact(int n) {
  for (int sum = 0; sum <= 255 * n; ++sum) {
    if ((sum * Magic(n)) >> 16 != sum / n) return false;
  }
  return true;
}
static_assert(MagicIsExact(2) && MagicIsExact(3) && MagicIsExact(4) && MagicIsExact(5));

// Shuffles and reciprocals by the run lengths of two destination pixels,
// indexed (n0 - 2) + 4 (n1 - 2). Two destination pixels share a 256-bit
// register, one per 128-bit lane, each lane's bytes loaded from its run.
struct PairTables {
  // Blue bytes to the low 8 bytes of each lane, green to the high 8.
  alignas(32) std::int8_t blueGreen[16][32];
  // Red bytes to the low 8 bytes of each lane (pixels 0 and 1) or to the
  // high 8 (pixels 2 and 3), so that one register sums the red of four.
  alignas(32) std::int8_t redLow[16][32];
  alignas(32) std::int8_t redHigh[16][32];
  // Reciprocals where the sums of pixels 0 and 1, or of 2 and 3, end up
  // (see AverageFour).
  alignas(32) std::uint16_t magicFirst[16][16];
  alignas(32) std::uint16_t magicSecond[16][16];
};

constexpr PairTables BuildPairTables() {
  PairTables t{};
  for (int pair = 0; pair < 16; ++pair) {
    for (int lane = 0; lane < 2; ++lane) {
      const int n = kShortestRun + (lane == 0 ? pair % 4 : pair / 4);
      for (int k = 0; k < 8; ++k) {
        const auto channel = [&](int c) { return static_cast<std::int8_t>(k < n ? 3 * k + c : -1); };
        t.blueGreen[pair][16 * lane + k] = channel(0);
        t.blueGreen[pair][16 * lane + 8 + k] = channel(1);
        t.redLow[pair][16 * lane + k] = channel(2);
        t.redLow[pair][16 * lane + 8 + k] = -1;
        t.redHigh[pair][16 * lane + k] = -1;
        t.redHigh[pair][16 * lane + 8 + k] = channel(2);
      }
      for (int word : {0, 2, 4}) t.magicFirst[pair][8 * lane + word] = Magic(n);
      for (int word : {1, 5, 6}) t.magicSecond[pair][8 * lane + word] = Magic(n);
    }
  }
  return t;
}

constexpr PairTables kPairTables = BuildPairTables();

// The length of list i's run when it averages 2 to 5 consecutive pixels
// with equal weights, else 0.
int AveragedRun(const KernelAxis& axis, int i) {
  const auto at = static_cast<size_t>(i);
  const int n = axis.length[at];
  if (axis.run[at] < 0 || n < kShortestRun || n > kLongestRun) return 0;
  const std::int16_t* weights = axis.weight.data() + at * static_cast<size_t>(axis.taps);
  const std::int16_t w = weights[0];
  if (w <= 0 || !std::all_of(weights, weights + n, [w](std::int16_t v) { return v == w; })) return 0;
  return axis.weightTotal[at] == n * w ? n : 0;
}

std::vector<std::uint16_t> GroupsOf(const KernelAxis& axis, int sourceWidth) {
  std::vector<std::uint16_t> groups(static_cast<size_t>(axis.count / 4));
  for (size_t g = 0; g < groups.size(); ++g) {
    std::uint16_t code = 0;
    for (int k = 0; k < 4 && code != kLoose; ++k) {
      const int i = 4 * static_cast<int>(g) + k;
      const int n = AveragedRun(axis, i);
      const bool inRow = 3 * axis.run[static_cast<size_t>(i)] + kLoadBytes <= 3 * sourceWidth;
      code = n > 0 && inRow ? static_cast<std::uint16_t>(code | (n - kShortestRun) << (2 * k)) : kLoose;
    }
    groups[g] = code;
  }
  return groups;
}

VORN_AVX2_INLINE __m256i LoadRuns(const std::uint8_t* src, int first, int second) {
  const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 3 * first));
  const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 3 * second));
  return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
}

VORN_AVX2_INLINE __m256i Table(const void* row) { return _mm256_load_si256(static_cast<const __m256i*>(row)); }

// Destination pixels 0 to 3 of a group, as 12 bytes in pixel order.
// Sums of absolute differences leave each sum in a 64-bit slot; shifted
// together, lane 0 holds the words blue 0, blue 2, red 0, -, green 0,
// green 2, red 2, - and lane 1 the same of pixels 1 and 3.
VORN_AVX2_INLINE __m128i AverageFour(const std::uint8_t* src, const std::int32_t* runs, unsigned code) {
  const unsigned first = code & 15, second = code >> 4;
  const __m256i zero = _mm256_setzero_si256();
  const __m256i runs01 = LoadRuns(src, runs[0], runs[1]);
  const __m256i runs23 = LoadRuns(src, runs[2], runs[3]);
  const __m256i blueGreen01 = _mm256_sad_epu8(_mm256_shuffle_epi8(runs01, Table(kPairTables.blueGreen[first])), zero);
  const __m256i blueGreen23 = _mm256_sad_epu8(_mm256_shuffle_epi8(runs23, Table(kPairTables.blueGreen[second])), zero);
  const __m256i red = _mm256_sad_epu8(_mm256_or_si256(_mm256_shuffle_epi8(runs01, Table(kPairTables.redLow[first])),
                                                      _mm256_shuffle_epi8(runs23, Table(kPairTables.redHigh[second]))),
                                      zero);
  const __m256i sums =
      _mm256_or_si256(_mm256_or_si256(blueGreen01, _mm256_slli_epi64(blueGreen23, 16)), _mm256_slli_epi64(red, 32));
  const __m256i magic = _mm256_or_si256(Table(kPairTables.magicFirst[first]), Table(kPairTables.magicSecond[second]));
  const __m256i quotients = _mm256_mulhi_epu16(sums, magic);
  const __m128i bytes = _mm_packus_epi16(_mm256_castsi256_si128(quotients), _mm256_extracti128_si256(quotients, 1));
  return _mm_shuffle_epi8(bytes, _mm_setr_epi8(0, 4, 2, 8, 12, 10, 1, 5, 6, 9, 13, 14, -1, -1, -1, -1));
}

}  // namespace

bool RunAverages::Fits(const KernelAxis& axis, int sourceWidth) {
  if (axis.count < 8) return false;
  const std::vector<std::uint16_t> groups = GroupsOf(axis, sourceWidth);
  const auto loose = std::count(groups.begin(), groups.end(), kLoose);
  return loose * 8 <= static_cast<std::ptrdiff_t>(groups.size());
}

RunAverages::RunAverages(const KernelAxis& axis, int sourceWidth) : axis_(axis), groups_(GroupsOf(axis, sourceWidth)) {}

VORN_AVX2 void RunAverages::Run(const std::uint8_t* src, std::uint8_t* out) const {
  const int groups = static_cast<int>(groups_.size());
  const std::uint16_t* codes = groups_.data();
  const std::int32_t* runs = axis_.run.data();
  // A whole 16-byte store spills 4 bytes into the next group, which is
  // written after it; the last groups store exactly their 12.
  const int wholeStores = std::min(groups, (3 * axis_.count - kLoadBytes) / 12 + 1);
  for (int g = 0; g < groups; ++g) {
    const unsigned code = codes[g];
    if (code == kLoose) {
      ResolvePixels3(src, out, axis_, 4 * g, 4 * g + 4);
      continue;
    }
    x86::PrefetchAhead(src + 3 * static_cast<size_t>(runs[4 * g]));
    const __m128i pixels = AverageFour(src, runs + 4 * g, code);
    std::uint8_t* at = out + 12 * static_cast<size_t>(g);
    if (g < wholeStores) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(at), pixels);
    } else {
      x86::StoreTwelveBytes(pixels, at);
    }
  }
  ResolvePixels3(src, out, axis_, 4 * groups, axis_.count);
}

}  // namespace vorn
