/*
 * Exercises where settings live and how they are read and written, using real files under the
 * fixture's folders. SettleLocalMode comes first in the configuration tests: it reads Local from
 * the program's store and decides whether later calls use that store or the per-user one. Results
 * are then checked on disk, through a separate IniFile or as raw text, so a value held only in
 * memory would not pass. The last test covers the similar fallback for the log folder.
 */
#include "shell/config_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "shell/ini_file.h"
#include "shell/shell_folders.h"
#include "shell_test_folders.h"

namespace vorn {
namespace {

namespace fs = std::filesystem;
using test::ReadWholeFile;
using test::WriteWholeFile;

class ConfigStoreTest : public test::ShellFoldersTest {
 protected:
  std::string ProgramStore() const { return Roots().program + "/etc/main.conf"; }
  std::string UserSettingsFolder() const { return Roots().userConfig + "/Tesul Tech Resizer/etc/"; }
  std::string UserStore() const { return UserSettingsFolder() + "main.conf"; }

  // Must run before SettleLocalMode, which is what reads the value; a later change has no effect
  // on the mode until it is settled again.
  void SetProgramLocal(const std::string& value) {
    fs::create_directories(Roots().program + "/etc");
    WriteWholeFile(ProgramStore(), "[Info]\nLocal=" + value + "\n");
  }
};

TEST_F(ConfigStoreTest, FirstStartRecordsPerUserModeInBothStores) {
  SettleLocalMode();
  EXPECT_FALSE(LocalMode());
  EXPECT_EQ(IniFile(ProgramStore()).ReadString("Info", "Local", "absent"), "0");
  EXPECT_EQ(GetConfigFile(), UserStore());
  EXPECT_EQ(IniFile(UserStore()).ReadString("Info", "Local", "absent"), "0");

  // Reading a missing key returns the default and also stores it, as the next check shows. Keys
  // that were not asked for stay absent.
  EXPECT_EQ(ReadConfigString("Main", "Language", "english.lang"), "english.lang");
  EXPECT_EQ(IniFile(UserStore()).ReadString("Main", "Language", "absent"), "english.lang");
  EXPECT_FALSE(IniFile(UserStore()).ValueExists("Folder", "load"));
}

TEST_F(ConfigStoreTest, OnlyTheTextOneTurnsLocalModeOn) {
  const struct {
    const char* stored;
    bool local;
  } cases[] = {{"1", true}, {"0", false}, {"true", false}, {"yes", false}, {"01", false}, {"", false}, {"2", false}};
  for (const auto& c : cases) {
    // Clears what an earlier row created, so the folder check below reflects this row's
    // SettleLocalMode alone.
    fs::remove_all(Roots().userConfig);
    SetProgramLocal(c.stored);
    SettleLocalMode();
    EXPECT_EQ(LocalMode(), c.local) << '"' << c.stored << '"';
    // The stored text is left as found, even when it is not a recognised value: "2" means per-user
    // mode but stays "2".
    EXPECT_EQ(IniFile(ProgramStore()).ReadString("Info", "Local", "absent"), c.stored);
    // In local mode the per-user folder is neither read nor created.
    EXPECT_EQ(fs::exists(Roots().userConfig + "/Tesul Tech Resizer"), !c.local) << '"' << c.stored << '"';
  }
}

TEST_F(ConfigStoreTest, LocalModeKeepsEverySettingBesideTheProgram) {
  SetProgramLocal("1");
  SettleLocalMode();
  ASSERT_TRUE(LocalMode());
  EXPECT_EQ(GetSettingsFolder(), Roots().program + "/etc/");
  WriteConfigString("Folder", "load", "/home/me/pictures/");
  EXPECT_EQ(ReadWholeFile(ProgramStore()), "[Info]\nLocal=1\n\n[Folder]\nload=/home/me/pictures/\n");
}

// An empty value counts as present, so the default is neither returned nor written. Section and
// key match in any letter case, and the final file text shows that the upper-case read added no
// second entry.
TEST_F(ConfigStoreTest, ReadWritesTheValueBackAndKeepsAnEmptyValue) {
  SettleLocalMode();
  WriteConfigString("Folder", "load", "");
  EXPECT_EQ(ReadConfigString("Folder", "load", "/home/me/Pictures"), "");
  EXPECT_EQ(ReadConfigString("FOLDER", "LOAD", "/home/me/Pictures"), "");
  EXPECT_EQ(ReadWholeFile(UserStore()), "[Info]\nLocal=0\n\n[Folder]\nload=\n");
}

TEST_F(ConfigStoreTest, ReadOnlyProgramFolderStillStartsInPerUserMode) {
  // A file where "etc" would go: the program folder's store can be neither
  // created nor written, whatever rights the test runs with.
  WriteWholeFile(Roots().program + "/etc", "not a folder");
  // Failing to record the mode beside the program must not stop the start; the per-user store
  // still gets its Local=0.
  ASSERT_NO_THROW(SettleLocalMode());
  EXPECT_FALSE(LocalMode());
  EXPECT_EQ(IniFile(UserStore()).ReadString("Info", "Local", "absent"), "0");
}

TEST_F(ConfigStoreTest, WriteFailureNamesTheStore) {
  SettleLocalMode();
  fs::remove_all(UserSettingsFolder());
  // A plain file now holds the folder's name, so the store's folder cannot be recreated and the
  // write has to fail.
  WriteWholeFile(Roots().userConfig + "/Tesul Tech Resizer/etc", "blocks the folder");
  try {
    WriteConfigString("Main", "Language", "italiano.lang");
    FAIL() << "no error raised";
  } catch (const std::exception& error) {
    EXPECT_EQ(std::string(error.what()), "Unable to write to " + UserStore());
  }
}

using ShellFolders = test::ShellFoldersTest;

TEST_F(ShellFolders, LogAndErrorFileMoveToTheUserStateFolderWhenTheProgramFolderCannotTakeThem) {
  EXPECT_EQ(GetLogFolder(), Roots().program + "/log");
  EXPECT_EQ(GetErrorFile(), Roots().program + "/errori.txt");
  // fs::remove deletes a folder only when it is empty, so nothing may be logged before this point.
  fs::remove(Roots().program + "/log");
  WriteWholeFile(Roots().program + "/log", "not a folder");
  EXPECT_EQ(GetLogFolder(), Roots().userState + "/Tesul Tech Resizer/log");
  EXPECT_TRUE(fs::is_directory(GetLogFolder()));
}

}  // namespace
}  // namespace vorn
