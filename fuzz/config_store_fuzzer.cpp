// libFuzzer target for the configuration store "main.conf" as start-up
// meets it: settling local mode from the program folder's store, reading
// the language and the open dialog's folder (a read fills in a missing
// key), and recording a picked folder. The input's first byte says which
// store is damaged (1 the program folder's, 2 the user's, 3 both, modulo
// 3 plus 1); the rest is the file. Beyond never crashing, leaking or reading outside the data:
// - in folders the program may write, no step fails;
// - local mode is on exactly when the program folder's store says "1";
// - the reads give what the store holds, or the default when it holds
//   nothing, and every value the user had is still there afterwards, save
//   the keys start-up itself records ("Local" of the user's store and the
//   picked folder).
#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzz_entries.h"
#include "fuzz_support.h"
#include "shell/config_store.h"
#include "shell/debug_channel.h"
#include "shell/ini_text.h"
#include "shell/shell_folders.h"
#include "shell/utf8_text.h"

namespace {

using vorn::fuzz::Expect;
using vorn::fuzz::IniEntry;

constexpr const char* kPickedFolder = "/home/someone/Pictures/picked/";

struct Stores {
  std::string program;
  std::string user;
};

Stores PrepareFolders() {
  const std::string base = vorn::fuzz::FreshScratchFolder("main-conf");
  vorn::ShellFolderRoots roots{base + "/program", base + "/config", base + "/state", base + "/tmp"};
  for (const auto* folder : {&roots.program, &roots.userConfig, &roots.userState, &roots.systemTemp}) {
    std::filesystem::create_directories(*folder);
  }
  vorn::SetShellFolderRoots(roots);
  vorn::SetDebugSocketPath(base + "/no-listener.sock");
  std::filesystem::create_directories(roots.program + "/etc");
  std::filesystem::create_directories(roots.userConfig + "/Tesul Tech Resizer/etc");
  return {roots.program + "/etc/main.conf", roots.userConfig + "/Tesul Tech Resizer/etc/main.conf"};
}

std::string Expected(const vorn::IniText& text, std::string_view section, std::string_view key,
                     std::string_view fallback) {
  const auto value = vorn::FindIniValue(text, section, key);
  return vorn::Utf8Prefix(value ? std::string_view(*value) : fallback, 2047);
}

bool Is(const IniEntry& entry, std::string_view section, std::string_view key) {
  return vorn::fuzz::SameIniName(entry.section, section) && vorn::fuzz::SameIniName(entry.key, key);
}

}  // namespace

namespace vorn::fuzz {

VORN_FUZZ_TARGET(FuzzConfigStore) {
  static const Stores stores = PrepareFolders();
  if (size == 0) return 0;
  const int damaged = data[0] % 3 + 1;
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  for (const std::string* store : {&stores.program, &stores.user}) std::filesystem::remove(*store);
  if (damaged & 1) vorn::fuzz::WriteWholeFile(stores.program, bytes);
  if (damaged & 2) vorn::fuzz::WriteWholeFile(stores.user, bytes);
  const vorn::IniText text = vorn::ParseIniText(bytes);
  const auto entries = vorn::fuzz::IniEntries(text);
  const vorn::IniText empty;

  vorn::SetLocalMode(false);
  vorn::SettleLocalMode();
  const bool local = (damaged & 1) && vorn::FindIniValue(text, "Info", "Local") == "1";
  Expect(vorn::LocalMode() == local, "local mode does not follow the program folder's \"Local\"");
  const vorn::IniText& selectedText = (local || (damaged & 2)) ? text : empty;

  const std::string language = vorn::ReadConfigString("Main", "Language", "english.lang");
  Expect(language == Expected(selectedText, "Main", "Language", "english.lang"), "Language read as " + language);
  const std::string folder = vorn::ReadConfigString("Folder", "load", "/home/someone/Pictures");
  Expect(folder == Expected(selectedText, "Folder", "load", "/home/someone/Pictures"), "load read as " + folder);
  vorn::WriteConfigString("Folder", "load", kPickedFolder);
  Expect(vorn::ReadConfigString("Folder", "load", "") == kPickedFolder, "the picked folder does not read back");

  if (damaged & 1) {
    vorn::fuzz::ExpectEntriesKept(entries, stores.program,
                                  [&](const IniEntry& entry) { return local && Is(entry, "Folder", "load"); });
  }
  if (damaged & 2) {
    vorn::fuzz::ExpectEntriesKept(entries, stores.user, [&](const IniEntry& entry) {
      return !local && (Is(entry, "Folder", "load") || Is(entry, "Info", "Local"));
    });
  }
  return 0;
}

}  // namespace vorn::fuzz
