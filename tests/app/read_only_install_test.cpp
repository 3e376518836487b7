// Start-up of a copy installed for the whole system: the program folder and
// its language files belong to someone else and the user cannot write them.
// The window must come up complete, without an error, and leave the program
// folder exactly as it was.
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <filesystem>
#include <map>

#include "app/placeholder_picture.h"
#include "app/program_lifecycle.h"
#include "shell/gui/bottom_bar.h"
#include "shell/gui/image_document.h"
#include "shell/gui/image_view.h"
#include "shell/gui/link_label.h"
#include "shell/gui/main_pages.h"
#include "shell/gui/top_bar.h"
#include "shell/gui_test_support.h"
#include "shell/ini_file.h"
#include "unprivileged_rerun.h"

namespace vorn {
namespace {

namespace fs = std::filesystem;
using test::ReadWholeFile;

// Every file below `folder` with its bytes.
std::map<std::string, std::string> Snapshot(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    // Folders get an entry too, so an empty folder that was added or removed also makes two
    // snapshots differ. Modes and times are not part of the comparison.
    files[entry.path().string()] = entry.is_regular_file() ? ReadWholeFile(entry.path().string()) : "<folder>";
  }
  return files;
}

// Changes only the write bits, on the folder and everything below it, so files stay readable and
// folders can still be entered. Adding sets the bit for owner, group and others alike: a folder of
// mode 0755 becomes 0555 and then 0777, which is writable again but not its former mode.
void SetWritable(const std::string& folder, bool writable) {
  const auto change = writable ? fs::perm_options::add : fs::perm_options::remove;
  const auto write = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  fs::permissions(folder, write, change);
  for (const auto& entry : fs::recursive_directory_iterator(folder)) fs::permissions(entry.path(), write, change);
}

QStringList MenuTexts(const QMenu& menu) {
  QStringList texts;
  for (const QAction* item : menu.actions()) texts << item->text();
  return texts;
}

class ReadOnlyInstallTest : public test::MainWindowTest {
 protected:
  // The lifecycle goes first, then the write bits come back, because entries cannot be removed
  // from a folder that is not writable. This also runs after a skip or a failed assertion, and
  // madeReadOnly tells whether there is anything to undo.
  void TearDown() override {
    lifecycle.reset();
    if (madeReadOnly) SetWritable(Roots().program, true);
    MainWindowTest::TearDown();
  }

  // The names the Language menu should list: every shipped file with one.
  QStringList ShippedLanguageNames() const {
    QStringList names;
    for (const auto& entry : fs::directory_iterator(LanguageFolder())) {
      const std::string name = IniFile(entry.path().string()).ReadString("Main", "Name", "");
      if (!name.empty()) names << QString::fromStdString(name);
    }
    // The order of a directory listing is unspecified, so both this list and the menu's are sorted
    // before they are compared.
    names.sort();
    return names;
  }

  std::unique_ptr<ProgramLifecycle> lifecycle;
  bool madeReadOnly = false;
};

TEST_F(ReadOnlyInstallTest, StartsCompleteWithoutErrorsAndWritesNothingThere) {
  // For root the rest of the body runs only in the child process. Here lifecycle stays null and
  // madeReadOnly false, and TearDown copes with both.
  if (test::RerunAsUnprivilegedUser()) return;
  SetWritable(Roots().program, false);
  madeReadOnly = true;
  // Some users can write in spite of the mode bits, so the effect is tested and not assumed.
  if (access(Roots().program.c_str(), W_OK) == 0) GTEST_SKIP() << "this user writes even read-only folders";
  // Taken before the lifecycle exists, so that writes made by its constructor would count as well.
  const auto before = Snapshot(Roots().program);
  const QStringList shipped = ShippedLanguageNames();
  ASSERT_FALSE(shipped.isEmpty());

  lifecycle = std::make_unique<ProgramLifecycle>(*window);
  lifecycle->FormCreate();
  window->show();

  // The streamed text is evaluated only when the expectation fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(errors.empty()) << errors.front().toStdString();
  // Waiting for the splash to go also means that the last snapshot is taken after the timed part
  // of the start-up.
  QTRY_VERIFY_WITH_TIMEOUT(lifecycle->Splash() == nullptr, 5000);

  QStringList listed = MenuTexts(*window->Menus().pLangMenu);
  listed.sort();
  EXPECT_EQ(listed, shipped);
  EXPECT_EQ(window->Pages().lblTitolo->text(), "What do you want to do?");
  EXPECT_EQ(window->TopBar().FileMenu->text(), "File");
  EXPECT_EQ(MenuTexts(*window->Menus().pFileMenu).value(0), "Open");
  EXPECT_EQ(window->View().Bitmap().Width(), kPlaceholderSide) << "the placeholder went to the user's own folder";
  EXPECT_TRUE(window->BottomBar().lblDimensioni->text().startsWith("300 pixel x 300 pixel"));
  EXPECT_FALSE(window->Document().IsOpen());

  EXPECT_EQ(Snapshot(Roots().program), before) << "nothing in the program folder changed";
}

}  // namespace
}  // namespace vorn
