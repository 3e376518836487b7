// How many threads a resampling pass may spread its rows over. Process-wide;
// read at the start of each pass, so changing it affects the next pass only.
// Results never depend on it: every split gives bit-identical pixels.
#pragma once

namespace vorn {

// 0 (the default) means one per core the process may run on; 1 keeps every
// pass on the calling thread. Negative values count as 0.
void SetEngineThreads(int threads);

// The resolved count, at least 1.
int EngineThreads();

}  // namespace vorn
