/*
 * Reads each matching file's name entry in listing order; a folder without matches gives an empty
 * list.
 */
#include "shell/gui/language_list.h"

#include <QDir>

#include "shell/ini_file.h"

namespace vorn {

std::vector<LanguageEntry> FindLanguages(const std::string& languageFolder) {
  const QDir folder(QString::fromStdString(languageFolder));
  const QStringList files = folder.entryList({"*.lang"}, QDir::Files, QDir::Name | QDir::IgnoreCase);
  std::vector<LanguageEntry> languages;
  for (const QString& file : files) {
    // Counts the entries kept, not the files read, so files without a name use up none of the
    // places.
    if (languages.size() == kMaxLanguages) break;
    const std::string name = IniFile(folder.filePath(file).toStdString()).ReadString("Main", "Name", "");
    if (name.empty()) continue;
    languages.push_back({QString::fromStdString(name), file.toStdString()});
  }
  return languages;
}

}  // namespace vorn
