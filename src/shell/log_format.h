// The text of the event log: file names, the header of a new day's file and
// the event and error lines. Pure functions over a given date-time; dates
// and times are written in the default QLocale's formats. Any thread.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <string>
#include <string_view>

namespace vorn {

inline constexpr std::string_view kLogLineEnd = "\r\n";

// "D-M-YYYY.txt" without leading zeros: the 5th of March 2006 is "5-3-2006.txt".
std::string LogFileName(const QDate& date);
// Whole days since 30 December 1899.
qint64 DaySerial(const QDate& date);
// The six lines that open a day's file.
std::string LogHeader(const QDateTime& now);
// The locale's long time format, without a time-zone field.
std::string LogTimeText(const QTime& time);
// "<long time> <message>" with its line end.
std::string LogEventLine(const QDateTime& now, std::string_view message);
// "<short date> <long time> :: <message>" with its line end.
std::string LogErrorLine(const QDateTime& now, std::string_view message);

}  // namespace vorn
