#include "shell/config_store.h"

#include "shell/ini_file.h"
#include "shell/shell_folders.h"

namespace vorn {

namespace {

constexpr std::string_view kLocalSection = "Info";
constexpr std::string_view kLocalKey = "Local";

// Writes to the program folder's own store, which may legitimately be
// read-only; its value is only a record there, so a refused write is fine.
void TryWriteConfigString(std::string_view section, std::string_view key, std::string_view value) {
  IniFile(GetConfigFile()).TryWriteString(section, key, value);
}

}  // namespace

std::string GetConfigFile() { return GetSettingsFolder() + "main.conf"; }

std::string ReadConfigString(std::string_view section, std::string_view key, std::string_view defaultValue) {
  const IniFile store(GetConfigFile());
  // A key the store has already holds what a read gives, in full: writing
  // it back could only cut a value longer than a read returns, or fail on
  // one a hand edit left unwritable. Only a missing key is filled in.
  if (!store.ValueExists(section, key)) {
    store.WriteString(section, key, defaultValue);
    return std::string(defaultValue);
  }
  return store.ReadString(section, key, defaultValue);
}

void WriteConfigString(std::string_view section, std::string_view key, std::string_view value) {
  IniFile(GetConfigFile()).WriteString(section, key, value);
}

void SettleLocalMode() {
  SetLocalMode(true);
  const IniFile probe(GetConfigFile());
  const std::string probed = probe.ReadString(kLocalSection, kLocalKey, "0");
  if (!probe.ValueExists(kLocalSection, kLocalKey)) TryWriteConfigString(kLocalSection, kLocalKey, probed);
  SetLocalMode(probed == "1");
  if (LocalMode()) {
    TryWriteConfigString(kLocalSection, kLocalKey, "1");
  } else {
    WriteConfigString(kLocalSection, kLocalKey, "0");
  }
}

}  // namespace vorn
