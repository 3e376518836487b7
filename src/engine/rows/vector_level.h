// Which vector instructions the engine's loops use, and the one way every
// loop is compiled for a level.
//
// The processor's best level is found once; tests and benchmarks cap it
// to run the lower levels on any machine. Every loop that has a vector
// version asks ActiveSimdLevel() and runs the plain version below the
// level it needs, so a capped run really runs the plain loops. Loops are
// compiled for a level with the attributes below, never with
// target_clones (whose choice the cap cannot govern). Safe from any
// thread; the cap is a process-wide setting.
#pragma once

namespace vorn {

enum class SimdLevel { Scalar = 0, Sse41 = 1, Avx2 = 2 };

// The best level this processor runs, capped by SetSimdLevelCap.
SimdLevel ActiveSimdLevel();
// Lets tests and benchmarks run the lower levels; the default cap is Avx2.
void SetSimdLevelCap(SimdLevel cap);
SimdLevel SupportedSimdLevel();

}  // namespace vorn

// A function (or lambda) compiled for a level; callers check the level.
#define VORN_SSE3 __attribute__((target("sse3")))
#define VORN_SSE41 __attribute__((target("sse4.1")))
#define VORN_AVX2 __attribute__((target("avx2")))
// For per-pixel helpers of the row loops: a call per pixel costs more
// than the pixel.
#define VORN_SSE41_INLINE __attribute__((target("sse4.1"), always_inline)) inline
#define VORN_AVX2_INLINE __attribute__((target("avx2"), always_inline)) inline
// A plain loop body that each level's caller compiles as its own copy,
// so the compiler widens it into that level's vectors.
#define VORN_LOOP_BODY [[gnu::always_inline]] inline

// Defines `name` with `params` as the plain loop `body(args)`, compiled
// once per level (AVX2, SSE4.1, plain) and run at the active level.
// `body` is a VORN_LOOP_BODY; `name` may be overloaded.
#define VORN_LOOP_PER_LEVEL(name, params, args, body)           \
  namespace {                                                   \
  VORN_AVX2 void name##AtAvx2 params { body args; }             \
  VORN_SSE41 void name##AtSse41 params { body args; }           \
  }                                                             \
  void name params {                                            \
    switch (::vorn::ActiveSimdLevel()) {                        \
      case ::vorn::SimdLevel::Avx2: return name##AtAvx2 args;   \
      case ::vorn::SimdLevel::Sse41: return name##AtSse41 args; \
      case ::vorn::SimdLevel::Scalar: break;                    \
    }                                                           \
    body args;                                                  \
  }
