// What a batch run tells the user at its end when not every file was
// written: how many were, which failed and why, and whether it was
// stopped. Also the event log's line per failed file.
#pragma once

#include <QString>

#include "resize/batch/batch_worker.h"

namespace vorn {

// Empty when every file was written and the run went to its end.
QString BatchSummaryText(const BatchResult& result);
// One line per failed file, for the details of the summary.
QString BatchFailureList(const BatchResult& result);
// Writes a log line for each failed file; a log that cannot be written
// does not stop the run's completion.
void LogBatchFailures(const BatchResult& result);

}  // namespace vorn
