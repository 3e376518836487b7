// Translating the drop-down menus from a language file.
//
// LocalisePopupMenu gives every named item of a menu its text from the
// section named like the menu without its first character ("pFileMenu"
// reads "FileMenu"); LocaliseMenuItems walks an item's sub-items as far as
// the item's key in section "Counter" says (-1, written back when absent,
// walks none), never past the sub-items the item really has. Items without
// a name (recent files, languages) are left alone. Every text or count the
// file lacks is written into it, so the file fills itself; what it has is
// left as it stands.
//
// User-interface thread only. A write-back the file system refuses is
// skipped (TVornResource), and the walk goes on.
#pragma once

#include <QString>
#include <functional>
#include <string>

class QAction;
class QMenu;

namespace vorn {

class IniFile;

// Shows one line of progress in the splash window while it is up.
using SplashInfo = std::function<void(const QString&)>;

void LocalisePopupMenu(const std::string& fileName, QMenu& menu, const SplashInfo& splash);
void LocaliseMenuItems(const IniFile& ini, QAction& item, std::string section, const SplashInfo& splash);

}  // namespace vorn
