/*
 * Looks texts up in the language file and writes keys back, falling back to the caller's text.
 */
#include "shell/gui/vorn_resource.h"

namespace vorn {

QString TVornResource::ReadText(std::string_view section, std::string_view key, const QString& defaultText) const {
  // Passing the marker as the default makes an absent key and a stored "$$$$" take the same path
  // below.
  const std::string value = ini_.ReadString(section, key, kMissing);
  if (value != kMissing) return QString::fromStdString(value);
  ini_.TryWriteString(section, key, defaultText.toStdString());
  return defaultText;
}

QString TVornResource::ControlText(std::string_view section, std::string_view key, const QString& currentText) const {
  const std::string value = ini_.ReadString(section, key, currentText.toStdString());
  ini_.TryWriteString(section, key, value);
  return QString::fromStdString(value);
}

}  // namespace vorn
