// The INI rules on text already in memory, kept apart from file access so
// they can be tested on their own. Pure functions, any thread.
//
// A line "[name]" opens a section; a line "key=value" inside a section holds
// one value; names match without regard to (ASCII) case and surrounding blanks
// (spaces, tabs, stray carriage returns) are ignored. The first matching section and key win, as in the classic
// private-profile functions.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

struct IniText {
  std::vector<std::string> lines;  // without their line ends
  bool crlf = false;               // line end style of the file, kept on write
  bool utf8Bom = false;            // a byte-order mark ahead of the first line
};

IniText ParseIniText(std::string_view bytes);
std::string SerializeIniText(const IniText& text);

// The value of `key` in `section`, trimmed; nullopt when the key is absent.
std::optional<std::string> FindIniValue(const IniText& text, std::string_view section, std::string_view key);

// Whether `key` in `section` is present and reads back as `value` (values
// are read trimmed, so blanks around `value` make no difference).
bool IniValueIs(const IniText& text, std::string_view section, std::string_view key, std::string_view value);

// Sets `key` in `section` to `value`, changing no other line: an existing key
// line is replaced in place, a new key goes after the section's last key, a
// new section goes at the end.
void SetIniValue(IniText& text, std::string_view section, std::string_view key, std::string_view value);

// Whether the entry fits on its lines without changing the meaning of the
// file: no line breaks anywhere, names not blank, no "=" in a key nor "[" at
// its start, no "]" in a section name.
bool IsStorableIniEntry(std::string_view section, std::string_view key, std::string_view value);

// Decimal, or hexadecimal after "0x", with an optional sign; anything else,
// or a number outside 32 bits, gives `defaultValue`.
int ParseIniInteger(std::string_view text, int defaultValue);

}  // namespace vorn
