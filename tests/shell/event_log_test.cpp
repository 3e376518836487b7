/*
 * Checks the daily event log through the files it leaves on disk. The fixture fixes the locale and
 * each file test injects a frozen clock, so names, headers and time stamps can be compared byte
 * for byte. WriteLog takes the file name from the clock's date, and the first write of a day puts
 * the header in front. The LogFormat tests need no folders and check the name and day number that
 * the file tests then expect.
 */
#include "shell/event_log.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <filesystem>
#include <string>

#include "shell/file_error.h"
#include "shell/log_format.h"
#include "shell/shell_folders.h"
#include "shell_test_folders.h"

namespace vorn {
namespace {

namespace fs = std::filesystem;
using test::ReadWholeFile;
using test::WriteWholeFile;

// German formats: short date "dd.MM.yy", long time "HH:mm:ss" plus a zone.
class EventLogTest : public test::ShellFoldersTest {
 protected:
  void SetUp() override {
    ShellFoldersTest::SetUp();
    // The default locale belongs to the whole process, so TearDown has to put the system one back
    // or later tests would run with German dates.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  }
  void TearDown() override {
    QLocale::setDefault(QLocale::system());
    ShellFoldersTest::TearDown();
  }

  void SetClock(int year, int month, int day, int hour, int minute, int second) {
    const QDateTime at(QDate(year, month, day), QTime(hour, minute, second));
    // The lambda holds its own copy of the moment, so the clock stands still until the next
    // SetClock and several writes carry the same time.
    SetLogClock([at] { return at; });
  }

  std::string LogFile(const std::string& name) const { return Roots().program + "/log/" + name; }
};

TEST(LogFormat, FileNamesHaveNoLeadingZeros) {
  const struct {
    QDate date;
    const char* name;
  } cases[] = {{QDate(2006, 3, 5), "5-3-2006.txt"},
               {QDate(2006, 11, 14), "14-11-2006.txt"},
               {QDate(2031, 12, 1), "1-12-2031.txt"}};
  for (const auto& c : cases) EXPECT_EQ(LogFileName(c.date), c.name);
}

TEST(LogFormat, DaySerialCountsFromTheLastDaysOf1899) {
  EXPECT_EQ(DaySerial(QDate(1899, 12, 30)), 0);
  // The same count gives the "now=" values of the headers: 5 March 2006 is 38781, which is 254
  // days before the 39035 of 14 November.
  EXPECT_EQ(DaySerial(QDate(2000, 1, 1)), 36526);
  EXPECT_EQ(DaySerial(QDate(2006, 11, 14)), 39035);
}

TEST_F(EventLogTest, EachDayGetsItsOwnFileWithTheHeader) {
  SetClock(2006, 3, 5, 23, 59, 58);
  WriteLog("Start");
  WriteLog("Tesul Image Resizer");
  // Only three seconds pass, but they cross midnight, so the next write must start a second file
  // with its own header and the number 38782.
  SetClock(2006, 3, 6, 0, 0, 1);
  WriteLog("Resize ok");

  EXPECT_EQ(ReadWholeFile(LogFile("5-3-2006.txt")),
            "[main]\r\nnow=38781\r\ndate=05.03.06\r\n\r\nSTART LOG\r\n\r\n"
            "23:59:58 Start\r\n23:59:58 Tesul Image Resizer\r\n");
  EXPECT_EQ(ReadWholeFile(LogFile("6-3-2006.txt")),
            "[main]\r\nnow=38782\r\ndate=06.03.06\r\n\r\nSTART LOG\r\n\r\n00:00:01 Resize ok\r\n");

  // "Today" follows the injected clock, so the file of 6 March goes and the one of 5 March stays.
  DeleteTodayLog();
  EXPECT_FALSE(fs::exists(LogFile("6-3-2006.txt")));
  EXPECT_TRUE(fs::exists(LogFile("5-3-2006.txt")));
}

TEST_F(EventLogTest, LaterRunsOfTheSameDayAppendWithoutAHeader) {
  fs::create_directories(Roots().program + "/log");
  WriteWholeFile(LogFile("14-11-2006.txt"),
                 "[main]\r\nnow=39035\r\ndate=14.11.06\r\n\r\nSTART LOG\r\n\r\n"
                 "09:00:00 Start\r\n");
  SetClock(2006, 11, 14, 10, 30, 0);
  WriteLog("End rotate");
  EXPECT_EQ(ReadWholeFile(LogFile("14-11-2006.txt")),
            "[main]\r\nnow=39035\r\ndate=14.11.06\r\n\r\nSTART LOG\r\n\r\n09:00:00 Start\r\n10:30:00 End rotate\r\n");
}

TEST_F(EventLogTest, ErrorFlagAlsoWritesTheErrorFile) {
  SetClock(2006, 3, 5, 8, 5, 9);
  WriteLog("plain");
  EXPECT_FALSE(fs::exists(Roots().program + "/errori.txt"));
  WriteLog("went wrong", true);
  WriteLog("again", true);
  EXPECT_EQ(ReadWholeFile(Roots().program + "/errori.txt"),
            "05.03.06 08:05:09 :: went wrong\r\n05.03.06 08:05:09 :: again\r\n");
}

TEST_F(EventLogTest, LogGoesToTheUserStateFolderWhenTheProgramFolderCannotTakeIt) {
  // A plain file named "log" takes the place of the folder, so the folder cannot be created there.
  WriteWholeFile(Roots().program + "/log", "not a folder");
  SetClock(2006, 3, 5, 12, 0, 0);
  WriteLog("Start");
  EXPECT_EQ(ReadWholeFile(Roots().userState + "/Tesul Tech Resizer/log/5-3-2006.txt").substr(0, 8), "[main]\r\n");
}

TEST_F(EventLogTest, UnwritableLogFileRaisesAFileError) {
  SetClock(2006, 3, 5, 12, 0, 0);
  fs::create_directories(LogFile("5-3-2006.txt"));  // a folder where the file should be
  try {
    WriteLog("Start");
    FAIL() << "no error raised";
  } catch (const FileAccessError& error) {
    // rfind with position 0 tests for a prefix; whatever follows it in the message is left open.
    EXPECT_EQ(std::string(error.what()).rfind("Cannot open file \"" + LogFile("5-3-2006.txt") + "\". ", 0), 0u)
        << error.what();
  }
}

TEST_F(EventLogTest, LongMessagesReachTheFileWhole) {
  SetClock(2006, 3, 5, 12, 0, 0);
  const std::string message(5000, 'x');
  WriteLog(message);
  const std::string content = ReadWholeFile(LogFile("5-3-2006.txt"));
  // The search text runs from the time stamp to the line end, so a message cut short or split
  // would not match.
  EXPECT_NE(content.find("12:00:00 " + message + "\r\n"), std::string::npos);
}

}  // namespace
}  // namespace vorn
