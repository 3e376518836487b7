// Splits a pass over rows into bands worked on by several threads, the
// calling thread included. Only the calling thread reports progress, so a
// caller's progress callback never runs anywhere else. An exception thrown
// by any band stops the others from starting new bands and is rethrown on
// the calling thread once every thread has finished.
#pragma once

#include <functional>

namespace vorn {

// Work for rows [first, end); must not touch state shared with other bands
// except to read.
using RowBandWork = std::function<void(int first, int end)>;
// Called on the calling thread with the number of rows finished so far;
// never decreasing, last call with `rows`.
using RowsFinished = std::function<void(int finished)>;

// Threads to use for `rows` rows of about `bytesPerRow` bytes of work each:
// small images stay on one thread, where starting others costs more than it
// saves.
int ThreadsForRows(int rows, long long bytesPerRow);

// With several threads, each gets a run of neighbouring rows and works it
// top down in pieces, at most a band (1/`bandsPerThread` of a run) each and
// smaller towards the run's end; then it helps with the rows left at the
// bottom of the others' runs, half of what is left, at most a band. A
// thread's pieces follow on from each other except where it helps, so work
// that starts a piece by forming rows the piece above also formed pays
// that only there: fewer, larger bands suit it. A thread's pieces are not
// always in increasing order. Each thread fences its streamed rows
// (FenceStreamedRows) once its share is done.
void RunRowBands(int rows, int threads, const RowBandWork& work, const RowsFinished& finished, int bandsPerThread = 16);

}  // namespace vorn
