/*
 * Copies the pattern in one pass, so a "%s" inside an inserted argument is not filled in turn.
 */
#include "shell/gui/text_format.h"

namespace vorn {

QString FormatText(const QString& pattern, const QStringList& arguments) {
  QString result;
  result.reserve(pattern.size());
  qsizetype next = 0;
  for (qsizetype i = 0; i < pattern.size(); ++i) {
    const bool placeholder = pattern[i] == '%' && i + 1 < pattern.size();
    if (placeholder && pattern[i + 1] == 's') {
      if (next < arguments.size()) result += arguments[next];
      // Advances even when the arguments have run out; a surplus "%s" simply disappears from the
      // result.
      ++next;
      ++i;
    } else if (placeholder && pattern[i + 1] == '%') {
      result += '%';
      ++i;
    } else {
      result += pattern[i];
    }
  }
  return result;
}

}  // namespace vorn
