#include "shell/gui/menu_localiser.h"

#include <QAction>
#include <QMenu>
#include <algorithm>
#include <filesystem>

#include "shell/event_log.h"
#include "shell/ini_file.h"
#include "shell/shell_folders.h"

namespace vorn {

namespace {

constexpr std::string_view kCounterSection = "Counter";
constexpr int kNoSubItems = -1;

std::string NameOf(const QObject& object) { return object.objectName().toStdString(); }

QList<QAction*> SubItemsOf(const QAction& item) {
  return item.menu() != nullptr ? item.menu()->actions() : QList<QAction*>{};
}

// Language files give a separator the text "-"; it stays a plain line
// (a separator with a text is drawn with that text beside it).
constexpr std::string_view kSeparatorText = "-";

// The control-text rule for one menu item.
void LocaliseItemText(const IniFile& ini, QAction& item, std::string_view section) {
  const std::string name = NameOf(item);
  const std::string current = item.isSeparator() ? std::string(kSeparatorText) : item.text().toStdString();
  const bool present = ini.ValueExists(section, name);
  const std::string text = present ? ini.ReadString(section, name, current) : current;
  if (!item.isSeparator()) item.setText(QString::fromStdString(text));
  if (!present) ini.TryWriteString(section, name, text);
}

}  // namespace

void LocaliseMenuItems(const IniFile& ini, QAction& item, std::string section, const SplashInfo& splash) {
  if (section.empty()) section = NameOf(item);
  WriteLog("SkinMenu:" + section + "." + section + "." + item.text().toStdString());
  const int counter = ini.ReadInteger(kCounterSection, section, kNoSubItems);
  // A count the translator wrote stays as written, even one that is not a
  // number (it walks no sub-items); only a missing one is filled in.
  if (!ini.ValueExists(kCounterSection, section)) ini.TryWriteString(kCounterSection, section, std::to_string(counter));
  const QList<QAction*> subItems = SubItemsOf(item);
  const qsizetype walked = std::clamp<qsizetype>(counter, 0, subItems.size());
  for (qsizetype j = 0; j < walked; ++j) {
    QAction& sub = *subItems[j];
    if (sub.objectName().isEmpty()) continue;
    LocaliseItemText(ini, sub, section);
    WriteLog("SkinMenu:" + section + "." + NameOf(sub));
    if (splash) splash("Skin: load " + sub.objectName());
    if (SubItemsOf(sub).size() >= 2) LocaliseMenuItems(ini, sub, {}, splash);
  }
}

void LocalisePopupMenu(const std::string& fileName, QMenu& menu, const SplashInfo& splash) {
  WriteLog("READ MainMenu.conf :" + fileName);
  EnsureFolder(std::filesystem::path(fileName).parent_path().string());
  const IniFile ini(fileName);
  // The minimum keeps substr in range: for a menu without a name the start is 0, where 1 would
  // throw.
  const std::string section = NameOf(menu).substr(std::min<std::size_t>(1, NameOf(menu).size()));
  const QList<QAction*> items = menu.actions();
  if (items.size() <= 1) return;
  for (QAction* item : items) {
    LocaliseMenuItems(ini, *item, NameOf(*item), splash);
    LocaliseItemText(ini, *item, section);
  }
}

}  // namespace vorn
