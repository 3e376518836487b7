/*
 * Finds the processor's best vector level once and returns the lower of it and a process-wide cap.
 */
#include "engine/rows/vector_level.h"

#include <algorithm>
#include <atomic>

namespace vorn {
namespace {

std::atomic<int> levelCap{static_cast<int>(SimdLevel::Avx2)};

}  // namespace

SimdLevel SupportedSimdLevel() {
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) return SimdLevel::Avx2;
  if (__builtin_cpu_supports("sse4.1")) return SimdLevel::Sse41;
  return SimdLevel::Scalar;
}

SimdLevel ActiveSimdLevel() {
  static const SimdLevel supported = SupportedSimdLevel();
  // The enum's values rise with the level, so a cap above the supported level changes nothing.
  return static_cast<SimdLevel>(std::min(static_cast<int>(supported), levelCap.load()));
}

void SetSimdLevelCap(SimdLevel cap) { levelCap.store(static_cast<int>(cap)); }

}  // namespace vorn
