/*
 * Resolves language file names and translates list entries in place.
 */
#include "shell/gui/control_texts.h"

#include "shell/shell_folders.h"

namespace vorn {

std::string LanguagePath(std::string fileName) {
  if (fileName.empty()) fileName = kDefaultLanguage;
  // A name containing a slash is kept as a path.
  if (fileName.find('/') == std::string::npos) fileName = GetLanguageFolder() + fileName;
  return fileName;
}

void LocaliseListItems(const TVornResource& resource, QComboBox& list, std::string_view section) {
  for (int i = 0; i < list.count(); ++i) {
    // The current text serves as the fallback, so entries must be filled in beforehand.
    list.setItemText(i, resource.ControlText(section, std::to_string(i), list.itemText(i)));
  }
}

}  // namespace vorn
