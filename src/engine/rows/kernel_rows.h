// The row loops that every fast resampling pass shares (kernel, area and
// fast linear): rows across and down through weight lists, in one version
// per instruction set. The active level (vector_level.h) picks the
// version at run time, so one binary runs on any x86-64; every version
// gives the same bytes as the plain loops. Stateless; safe from any thread.
#pragma once

#include <cstdint>

#include "engine/rows/vector_level.h"
#include "engine/taps/kernel_axis.h"

namespace vorn {

// How a row loop writes its row: kCached where the row is read again soon
// (rows across, scratch rows); kStreamed for a destination row, which is
// read again, if at all, only once the whole picture is done. Streamed
// rows go past the caches, so that a large picture does not push the rows
// being worked on out of them, and no line is read in only to be
// overwritten. Streamed stores are not ordered with other stores: a
// thread that wrote streamed rows calls FenceStreamedRows before another
// thread may read them (RunRowBands does, once per thread and pass).
enum class RowWrite { kCached, kStreamed };

// Makes this thread's streamed rows visible to other threads before
// anything it stores after the call.
void FenceStreamedRows();

struct KernelRowKernels {
  // One row across: `pixels` holds 3-byte pixels and is readable up to
  // axis.ReadEnd(i) for every destination index i; `out` receives
  // axis.count pixels.
  void (*horizontal3)(const std::uint8_t* pixels, std::uint8_t* out, const KernelAxis& axis);
  // One row across for single-channel samples: `samples` is readable up
  // to axis.sampleEnd; `out` receives axis.count samples.
  void (*horizontal1)(const std::uint8_t* samples, std::uint8_t* out, const KernelAxis& axis);
  // One row down: byte i of `out` combines byte i of rows[0..taps) with
  // weights[0..taps); `reciprocal` as in KernelAxis.
  void (*vertical)(const std::uint8_t* const* rows, const std::int16_t* weights, int taps, int weightTotal,
                   float reciprocal, std::uint8_t* out, int bytes, RowWrite write);
};

// Destination pixels [first, end) of a row of 3-byte pixels across, one at
// a time in plain integer arithmetic: the scalar loop, and the pixels the
// vector loops leave to it.
void ResolvePixels3(const std::uint8_t* pixels, std::uint8_t* out, const KernelAxis& axis, int first, int end);
// The same for a row of single-channel samples.
void ResolveSamples1(const std::uint8_t* samples, std::uint8_t* out, const KernelAxis& axis, int first, int end);

const KernelRowKernels& KernelRowsFor(SimdLevel level);

// Versions per level, defined in their own files.
const KernelRowKernels& ScalarKernelRows();
const KernelRowKernels& Sse41KernelRows();
const KernelRowKernels& Avx2KernelRows();

}  // namespace vorn
