// The configuration store: "main.conf" in the settings folder, read and
// written one key at a time through IniFile (open, read or write, close).
//
// User-interface thread only. A write that fails throws FileAccessError
// "Unable to write to <file>"; the callers let it reach the default error
// display.
#pragma once

#include <string>
#include <string_view>

namespace vorn {

// Settings folder + "main.conf"; creates the folder.
std::string GetConfigFile();

// Reads the key (the default only when absent) and returns it; a key that
// was absent is written with the default, so every key read once is present
// in the store afterwards, and one that was there is left as it stands.
std::string ReadConfigString(std::string_view section, std::string_view key, std::string_view defaultValue);
void WriteConfigString(std::string_view section, std::string_view key, std::string_view value);

// The first settings step of start-up: reads "Local" of "Info" from the
// program folder's "etc/main.conf" and turns local mode on exactly when it
// is the text "1"; then records the mode ("1" or "0") in the store now
// selected. Where the program folder's store cannot be written (a
// system-wide install) its "Local" is only read, and start-up goes on.
void SettleLocalMode();

}  // namespace vorn
