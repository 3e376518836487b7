/*
 * Turns a message into an append to the day's file and, for errors, a second append to the error
 * file. WriteLog reads the clock once and derives the file name, header and line from it, and
 * AppendToFile does both writes. The clock override is the only state kept between calls.
 */
#include "shell/event_log.h"

#include <QFile>
#include <QFileInfo>

#include "shell/debug_channel.h"
#include "shell/file_error.h"
#include "shell/log_format.h"
#include "shell/shell_folders.h"

namespace vorn {

namespace {

LogClock& ClockOverride() {
  static LogClock clock;
  return clock;
}

QDateTime Now() { return ClockOverride() ? ClockOverride()() : QDateTime::currentDateTime(); }

[[noreturn]] void ThrowFileError(const QFile& file) {
  throw FileAccessError("Cannot open file \"" + file.fileName().toStdString() + "\". " +
                        file.errorString().toStdString());
}

// Appends `text` to the file; `firstText` goes ahead of it when the file is
// new (or was left empty).
void AppendToFile(const std::string& path, const std::string& firstText, const std::string& text) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) ThrowFileError(file);
  // Append mode creates a missing file, so a new file has size 0 here and gets `firstText` too.
  const std::string bytes = file.size() == 0 ? firstText + text : text;
  const auto size = static_cast<qint64>(bytes.size());
  // The flush forces buffered bytes out now, so a failed write throws here instead of going
  // unnoticed when the destructor closes the file.
  if (file.write(bytes.data(), size) != size || !file.flush()) ThrowFileError(file);
}

}  // namespace

void SetLogClock(LogClock clock) { ClockOverride() = std::move(clock); }

std::string LogFilePath(const QDate& date) { return GetLogFolder() + "/" + LogFileName(date); }

void WriteLog(std::string_view message, bool error) {
  // One reading for all uses, so an event at midnight cannot land in one day's file with the next
  // day's time.
  const QDateTime now = Now();
  AppendToFile(LogFilePath(now.date()), LogHeader(now), LogEventLine(now, message));
  SendToDebugViewer(message);
  if (error) {
    const std::string errorFile = GetErrorFile();
    EnsureFolder(QFileInfo(QString::fromStdString(errorFile)).absolutePath().toStdString());
    AppendToFile(errorFile, {}, LogErrorLine(now, message));
  }
}

void DeleteTodayLog() { QFile::remove(QString::fromStdString(LogFilePath(Now().date()))); }

}  // namespace vorn
