/*
 * Turns the result of a batch run into the text for the user and into log lines.
 */
#include "resize/batch/batch_summary.h"

#include <exception>

#include "shell/event_log.h"

namespace vorn {

QString BatchSummaryText(const BatchResult& result) {
  if (result.failures.empty() && !result.stopped) return {};
  QString text;
  if (result.stopped) {
    text =
        QStringLiteral("The resize was stopped: %1 of %2 images were written.").arg(result.written).arg(result.total);
  } else {
    text = QStringLiteral("%1 of %2 images were written.").arg(result.written).arg(result.total);
  }
  if (!result.failures.empty()) {
    // The line breaks matter: the batch window shows the first two lines of this text and puts the
    // failure list into the details.
    text += QStringLiteral("\n%1 could not be resized:\n").arg(result.failures.size());
    text += BatchFailureList(result);
  }
  return text;
}

QString BatchFailureList(const BatchResult& result) {
  QStringList lines;
  for (const BatchFailure& failure : result.failures) {
    lines << QStringLiteral("%1: %2").arg(QString::fromStdString(failure.file), QString::fromStdString(failure.reason));
  }
  return lines.join('\n');
}

void LogBatchFailures(const BatchResult& result) {
  // One try surrounds the whole loop, so the first line that cannot be written also ends the
  // logging of the failures after it.
  try {
    for (const BatchFailure& failure : result.failures) {
      WriteLog("MultiResize failed: " + failure.file + ": " + failure.reason, true);
    }
  } catch (const std::exception&) {
    // The summary still shows every failure.
  }
}

}  // namespace vorn
