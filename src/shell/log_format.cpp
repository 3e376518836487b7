#include "shell/log_format.h"

#include <QLocale>

namespace vorn {

namespace {

std::string ShortDateText(const QDate& date) { return QLocale().toString(date, QLocale::ShortFormat).toStdString(); }

// Qt's long time formats end in a time-zone field ("t"); a log line wants
// just the clock, as the classic long time format gives it. Quoted literal
// text is kept as it is.
QString WithoutTimeZone(const QString& format) {
  QString result;
  bool quoted = false;
  for (const QChar c : format) {
    if (c == u'\'') quoted = !quoted;
    if (!quoted && c == u't') continue;
    result += c;
  }
  return result.trimmed();
}

std::string Line(std::string text) {
  text += kLogLineEnd;
  return text;
}

}  // namespace

std::string LogFileName(const QDate& date) {
  return std::to_string(date.day()) + "-" + std::to_string(date.month()) + "-" + std::to_string(date.year()) + ".txt";
}

qint64 DaySerial(const QDate& date) { return QDate(1899, 12, 30).daysTo(date); }

std::string LogHeader(const QDateTime& now) {
  return Line("[main]") + Line("now=" + std::to_string(DaySerial(now.date()))) +
         Line("date=" + ShortDateText(now.date())) + Line("") + Line("START LOG") + Line("");
}

std::string LogTimeText(const QTime& time) {
  const QLocale locale;
  return locale.toString(time, WithoutTimeZone(locale.timeFormat(QLocale::LongFormat))).toStdString();
}

std::string LogEventLine(const QDateTime& now, std::string_view message) {
  return Line(LogTimeText(now.time()) + " " + std::string(message));
}

std::string LogErrorLine(const QDateTime& now, std::string_view message) {
  return Line(ShortDateText(now.date()) + " " + LogTimeText(now.time()) + " :: " + std::string(message));
}

}  // namespace vorn
