// The languages offered in the Language menu: the ".lang" files of the
// language folder whose section "Main" names them under "Name".
//
// Listed by file name without regard to case (the order people expect from
// a folder listing), at most kMaxLanguages of them; files without a name are
// skipped. Reads only. Any thread.
#pragma once

#include <QString>
#include <string>
#include <vector>

namespace vorn {

struct LanguageEntry {
  QString name;          // shown in the menu
  std::string fileName;  // without folder
};

inline constexpr std::size_t kMaxLanguages = 30;

std::vector<LanguageEntry> FindLanguages(const std::string& languageFolder);

}  // namespace vorn
