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
  // Only a missing key is written: one the file has keeps its text as it
  // stands, beyond the length a read returns and whatever else it holds.
  if (!ini_.ValueExists(section, key)) {
    ini_.TryWriteString(section, key, currentText.toStdString());
    return currentText;
  }
  return QString::fromStdString(ini_.ReadString(section, key, ""));
}

}  // namespace vorn
