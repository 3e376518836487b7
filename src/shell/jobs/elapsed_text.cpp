/*
 * Whole seconds, rounded down and never negative, split into unpadded hours and two-digit minutes
 * and seconds: 3725999 ms gives "1:02:05".
 */
#include "shell/jobs/elapsed_text.h"

namespace vorn {

QString ElapsedText(std::int64_t milliseconds) {
  const std::int64_t seconds = milliseconds < 0 ? 0 : milliseconds / 1000;
  return QStringLiteral("%1:%2:%3")
      .arg(seconds / 3600)
      .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
      .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace vorn
