// libFuzzer target for the INI reader and writer that every settings,
// recent-files and language file goes through. The input is a section name,
// a key and a value, each ended by a NUL, and then the file itself, as a
// user's editor or a crash may leave it. Beyond never crashing, leaking or reading outside the data:
// - a read gives the key's value (cut to its length limit), or the default
//   exactly when the key is absent;
// - the text read and written back reads the same again;
// - writing one key makes it read back as written and leaves every other
//   value of the file as it was, or refuses with FileAccessError (and then
//   changes nothing) for an entry that cannot be stored on its lines.
#include <cstdint>
#include <string>

#include "fuzz_entries.h"
#include "fuzz_support.h"
#include "shell/file_error.h"
#include "shell/ini_file.h"
#include "shell/ini_text.h"
#include "shell/utf8_text.h"

namespace {

using vorn::IniFile;
using vorn::fuzz::Expect;

constexpr std::string_view kDefault = "\x01 default";
constexpr std::size_t kKeysReadBack = 8;

void CheckReads(const IniFile& ini, const vorn::IniText& text, const std::string& section, const std::string& key) {
  const auto value = vorn::FindIniValue(text, section, key);
  Expect(ini.ValueExists(section, key) == value.has_value(), "ValueExists disagrees with the text");
  const std::string read = ini.ReadString(section, key, kDefault);
  Expect(read == vorn::Utf8Prefix(value ? *value : std::string(kDefault), IniFile::kMaxValueChars),
         "ReadString gave '" + read + "'");
  const int number = ini.ReadInteger(section, key, -7);
  if (!value) Expect(number == -7, "ReadInteger of an absent key is not the default");
}

// Writing a file back in its own line-end style may change how its lines
// end, never what a reader finds in them.
void CheckTextRoundTrip(const vorn::IniText& text) {
  const vorn::IniText again = vorn::ParseIniText(vorn::SerializeIniText(text));
  Expect(again.lines.size() == text.lines.size(), "the number of lines changes when written and read back");
  Expect(again.utf8Bom == text.utf8Bom, "the byte-order mark changes when written and read back");
  for (const auto& entry : vorn::fuzz::IniEntries(text)) {
    Expect(vorn::FindIniValue(again, entry.section, entry.key) == entry.value,
           "[" + entry.section + "] " + entry.key + " reads differently when written and read back");
  }
}

void CheckWrite(const IniFile& ini, const std::string& section, const std::string& key, const std::string& value) {
  const std::string before = vorn::fuzz::ReadWholeFile(ini.FileName());
  const auto entries = vorn::fuzz::IniEntries(vorn::ParseIniText(before));
  try {
    ini.WriteString(section, key, value);
  } catch (const vorn::FileAccessError&) {
    Expect(!vorn::IsStorableIniEntry(section, key, value), "a storable entry was refused");
    Expect(vorn::fuzz::ReadWholeFile(ini.FileName()) == before, "a refused write changed the file");
    return;
  }
  Expect(vorn::IsStorableIniEntry(section, key, value), "an entry that cannot be stored was written");
  const vorn::IniText after = vorn::ParseIniText(vorn::fuzz::ReadWholeFile(ini.FileName()));
  const auto written = vorn::FindIniValue(after, section, key);
  Expect(written && vorn::IniValueIs(after, section, key, value), "the written key does not read back");
  vorn::fuzz::ExpectEntriesKept(entries, ini.FileName(), [&](const vorn::fuzz::IniEntry& entry) {
    return vorn::fuzz::SameIniName(entry.section, section) && vorn::fuzz::SameIniName(entry.key, key);
  });
}

}  // namespace

namespace vorn::fuzz {

VORN_FUZZ_TARGET(FuzzIni) {
  static const std::string path = vorn::fuzz::FreshScratchFolder("ini") + "/store.ini";
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string section = TakeField(input);
  const std::string key = TakeField(input);
  const std::string value = TakeField(input);
  const std::string bytes(input);
  vorn::fuzz::WriteWholeFile(path, bytes);

  const IniFile ini(path);
  const vorn::IniText text = vorn::ParseIniText(bytes);
  CheckReads(ini, text, section, key);
  // Each read opens the file again: a few of the file's own keys suffice.
  const auto entries = vorn::fuzz::IniEntries(text);
  for (std::size_t i = 0; i < entries.size() && i < kKeysReadBack; ++i) {
    CheckReads(ini, text, entries[i].section, entries[i].key);
  }
  CheckTextRoundTrip(text);
  CheckWrite(ini, section, key, value);
  return 0;
}

}  // namespace vorn::fuzz
