// Language texts of a window's controls, shared by the main window and the
// windows it opens (the batch window, the filter preview).
#pragma once

#include <QComboBox>
#include <string>
#include <string_view>

#include "shell/gui/vorn_resource.h"

namespace vorn {

inline constexpr const char* kDefaultLanguage = "english.lang";

// A language file name without a folder lives in the language folder; an
// empty name is the default language's file.
std::string LanguagePath(std::string fileName);

// Each entry's text from `section`, key "0", "1", ..., written back where
// the file lacks it.
void LocaliseListItems(const TVornResource& resource, QComboBox& list, std::string_view section);

// A label's, check box's or button's text from `section` with its object
// name as the key (none for a control without a name).
template <typename Control>
void LocaliseControl(const TVornResource& resource, std::string_view section, Control& control) {
  if (control.objectName().isEmpty()) return;
  control.setText(resource.ControlText(section, control.objectName().toStdString(), control.text()));
}

}  // namespace vorn
