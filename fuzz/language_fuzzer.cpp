// libFuzzer target for a language file as the program applies it: the
// drop-down menus translated as far as the file's "Counter" section says,
// texts looked up when shown and by the control-text rule, and the Language
// menu's list of the language folder. The input is the file. Beyond never
// crashing, leaking or reading outside the data:
// - every translated item shows the file's text for it;
// - the file keeps every value it had (a value of exactly "$$$$" counts as
//   missing and may be replaced by the built-in text); lookups only add the
//   keys the file lacks;
// - the Language menu never lists more than its room, nor a nameless file.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QWidget>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "fuzz_entries.h"
#include "fuzz_support.h"
#include "shell/debug_channel.h"
#include "shell/event_log.h"
#include "shell/gui/language_list.h"
#include "shell/gui/main_menus.h"
#include "shell/gui/menu_localiser.h"
#include "shell/gui/vorn_resource.h"
#include "shell/ini_file.h"
#include "shell/ini_text.h"
#include "shell/shell_folders.h"
#include "shell/utf8_text.h"

namespace {

using vorn::fuzz::Expect;

struct Setting {
  std::string languageFolder;
  std::string file;
};

Setting PrepareProgram() {
  static int argc = 1;
  static char name[] = "fuzz_language";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication* application = new QApplication(argc, argv);
  (void)application;
  const std::string base = vorn::fuzz::FreshScratchFolder("language");
  vorn::ShellFolderRoots roots{base + "/program", base + "/config", base + "/state", base + "/tmp"};
  for (const auto* folder : {&roots.program, &roots.userConfig, &roots.userState, &roots.systemTemp}) {
    std::filesystem::create_directories(*folder);
  }
  vorn::SetShellFolderRoots(roots);
  vorn::SetDebugSocketPath(base + "/no-listener.sock");
  const std::string languages = roots.program + "/language/";
  std::filesystem::create_directories(languages);
  vorn::fuzz::WriteWholeFile(languages + "other.lang", "[Main]\nName=Other\n");
  return {languages, languages + "fuzzed.lang"};
}

// Every named item whose text the walk gave from the file shows that text.
void CheckItemTexts(const vorn::IniFile& ini, QMenu& menu, const std::string& section) {
  for (QAction* item : menu.actions()) {
    if (item->isSeparator() || item->objectName().isEmpty()) continue;
    const std::string name = item->objectName().toStdString();
    if (!ini.ValueExists(section, name)) continue;
    const QString expected = QString::fromStdString(ini.ReadString(section, name, ""));
    Expect(item->text() == expected, "menu item " + name + " shows '" + item->text().toStdString() + "'");
  }
}

void ApplyMenus(const std::string& file) {
  QWidget owner;
  const vorn::MainMenus menus = vorn::BuildMainMenus(&owner);
  for (QMenu* menu : {menus.pFileMenu, menus.pEditMenu, menus.pImageMenu, menus.pHelpMenu}) {
    vorn::LocalisePopupMenu(file, *menu, [](const QString&) {});
  }
  const vorn::IniFile ini(file);
  CheckItemTexts(ini, *menus.pFileMenu, "FileMenu");
  CheckItemTexts(ini, *menus.pImageMenu, "ImageMenu");
}

void LookUpTexts(const std::string& file) {
  const vorn::TVornResource resource(file);
  resource.ReadText("Title", "Main", "Main");
  resource.ReadText("Dialogs", "FileExists", "File %salready exists: %sDo you want to replace it?");
  const QString shown = resource.ControlText("tsMain", "lblOpenAnImage", "Open an image");
  Expect(shown == resource.ReadText("tsMain", "lblOpenAnImage", "?"), "a control's text does not read back");
  resource.ControlText("cbResizeMethod", "5", "B-Spline Filter");
}

void CheckLanguageList(const std::string& folder) {
  const auto languages = vorn::FindLanguages(folder);
  Expect(languages.size() <= vorn::kMaxLanguages, "the Language menu overflows");
  for (const auto& language : languages) Expect(!language.name.isEmpty(), "a nameless language is listed");
}

}  // namespace

namespace vorn::fuzz {

VORN_FUZZ_TARGET(FuzzLanguage) {
  static const Setting setting = PrepareProgram();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  vorn::fuzz::WriteWholeFile(setting.file, bytes);
  const auto entries = vorn::fuzz::IniEntries(vorn::ParseIniText(bytes));

  ApplyMenus(setting.file);
  LookUpTexts(setting.file);
  CheckLanguageList(setting.languageFolder);

  vorn::fuzz::ExpectEntriesKept(entries, setting.file,
                                [](const vorn::fuzz::IniEntry& entry) { return entry.value == "$$$$"; });
  // The log grows by every lookup; a fresh one per input keeps the
  // memory file system from filling.
  vorn::DeleteTodayLog();
  return 0;
}

}  // namespace vorn::fuzz
