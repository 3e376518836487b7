// The event log: one text file per calendar day in the log folder, one line
// per event, each event also sent to a listening debug viewer
// (debug_channel.h).
//
// Every call reads the clock afresh and opens and closes the file, so
// nothing stays open between events and two running instances can append to
// the same day's file. Meant for the user-interface thread. A file that
// cannot be opened or written throws FileAccessError; the steps after the
// failing one (the debug viewer, the error file) do not run.
#pragma once

#include <QDateTime>
#include <functional>
#include <string>
#include <string_view>

namespace vorn {

// Where the log reads the time; tests install a fixed clock. An empty
// function restores the system clock.
using LogClock = std::function<QDateTime()>;
void SetLogClock(LogClock clock);

// Appends the event line to today's file (created with its header when it
// is the day's first event), forwards the message to the debug viewer, and
// with `error` set also appends it to "errori.txt".
void WriteLog(std::string_view message, bool error = false);

// Deletes today's file, if there is one.
void DeleteTodayLog();

// The full name of the day's file for `date`.
std::string LogFilePath(const QDate& date);

}  // namespace vorn
