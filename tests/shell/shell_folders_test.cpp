#include "shell/shell_folders.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <string>

#include "shell/config_store.h"
#include "shell/event_log.h"
#include "shell_test_folders.h"

namespace vorn {
namespace {

namespace fs = std::filesystem;

// A tree with an executables' folder "usr/bin" and the language folders that
// a case puts beside it or into the installed place "usr/share/vorn".
struct LayoutCase {
  const char* name;
  bool languagesBeside;
  bool languagesInstalled;
  const char* expectedFolder;  // below the tree
  bool expectedInstalled;
};

class ProgramLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(ProgramLayoutTest, FindsTheProgramFolder) {
  const LayoutCase& layoutCase = GetParam();
  QTemporaryDir tree;
  ASSERT_TRUE(tree.isValid());
  const std::string root = tree.path().toStdString() + "/";
  fs::create_directories(root + "usr/bin");
  if (layoutCase.languagesBeside) fs::create_directories(root + "usr/bin/language");
  if (layoutCase.languagesInstalled) fs::create_directories(root + "usr/share/vorn/language");

  const ProgramLayout layout = FindProgramLayout(root + "usr/bin");
  EXPECT_EQ(layout.folder, root + layoutCase.expectedFolder);
  EXPECT_EQ(layout.installed, layoutCase.expectedInstalled);
}

INSTANTIATE_TEST_SUITE_P(Layouts, ProgramLayoutTest,
                         ::testing::Values(
                             // The build folder and a self-contained copy.
                             LayoutCase{"Beside", true, false, "usr/bin/", false},
                             // cmake --install or the package: PREFIX/bin and PREFIX/share/vorn.
                             LayoutCase{"Installed", false, true, "usr/share/vorn/", true},
                             // A copy beside its languages wins over an install below the same prefix.
                             LayoutCase{"BesideWins", true, true, "usr/bin/", false},
                             // No languages anywhere: the executable's folder, as before.
                             LayoutCase{"Neither", false, false, "usr/bin/", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// An installed copy, though its user could write there: start-up, the log
// and the error file leave the install tree as it was.
class InstalledCopyTest : public test::ShellFoldersTest {
 protected:
  void SetUp() override {
    ShellFoldersTest::SetUp();
    ShellFolderRoots roots = Roots();
    roots.program = Folder("usr/bin");
    fs::create_directories(roots.program);
    fs::create_directories(InstalledFolder() + "language");
    SetShellFolderRoots(roots);
  }

  std::string InstalledFolder() const { return Folder("usr/share/vorn/"); }
  std::string UserState() const { return Roots().userState + "/Tesul Tech Resizer/"; }
};

TEST_F(InstalledCopyTest, ReadsItsFilesFromTheInstalledFolderAndWritesNothingThere) {
  EXPECT_EQ(GetProgramFolder(), InstalledFolder());
  EXPECT_EQ(GetLanguageFolder(), InstalledFolder() + "language/");
  EXPECT_FALSE(ProgramFolderTakesWrites());

  SettleLocalMode();
  WriteLog("Start");
  WriteLog("an error", true);

  EXPECT_FALSE(LocalMode());
  EXPECT_EQ(GetLogFolder(), UserState() + "log");
  EXPECT_EQ(GetErrorFile(), UserState() + "errori.txt");
  EXPECT_TRUE(fs::exists(GetErrorFile()));
  for (const char* written : {"etc", "log", "errori.txt"}) {
    EXPECT_FALSE(fs::exists(InstalledFolder() + written)) << written;
    EXPECT_FALSE(fs::exists(Folder("usr/bin/") + written)) << written;
  }
}

// An administrator's local-mode store in an installed copy is still read.
TEST_F(InstalledCopyTest, ReadsALocalModeStoreThatIsThere) {
  fs::create_directories(InstalledFolder() + "etc");
  test::WriteWholeFile(InstalledFolder() + "etc/main.conf", "[Info]\nLocal=1\n");
  SettleLocalMode();
  EXPECT_TRUE(LocalMode());
  EXPECT_EQ(GetSettingsFolder(), InstalledFolder() + "etc/");
}

}  // namespace
}  // namespace vorn
