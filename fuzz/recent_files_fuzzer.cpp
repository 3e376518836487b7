// libFuzzer target for the recent-files list "mru.dat", as start-up loads it
// and as the next opened file is added to it. The input is the name of the
// file opened, a NUL, and then "mru.dat" itself. Beyond never crashing, leaking or
// reading outside the data:
// - the list stays within its room, and every entry has a path;
// - adding a file in a folder the program may write never fails, and
//   afterwards the file holds the entries it had, in their order (less the
//   oldest when the list was full), with the new one counted or appended.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz_entries.h"
#include "fuzz_support.h"
#include "shell/debug_channel.h"
#include "shell/gui/recent_files.h"
#include "shell/ini_text.h"
#include "shell/shell_folders.h"

namespace {

using vorn::RecentFile;
using vorn::RecentFileList;
using vorn::fuzz::Expect;

std::string PrepareFolders() {
  const std::string base = vorn::fuzz::FreshScratchFolder("mru");
  vorn::ShellFolderRoots roots{base + "/program", base + "/config", base + "/state", base + "/tmp"};
  for (const auto* folder : {&roots.program, &roots.userConfig, &roots.userState, &roots.systemTemp}) {
    std::filesystem::create_directories(*folder);
  }
  vorn::SetShellFolderRoots(roots);
  vorn::SetLocalMode(false);
  vorn::SetDebugSocketPath(base + "/no-listener.sock");
  return RecentFileList::MruFile();
}

void CheckList(const RecentFileList& list) {
  Expect(static_cast<int>(list.Entries().size()) < RecentFileList::kRoom, "the list overflows its room");
  for (const RecentFile& entry : list.Entries()) Expect(!entry.fileName.empty(), "an entry without a path");
}

std::vector<std::string> Paths(const std::vector<RecentFile>& entries) {
  std::vector<std::string> paths;
  for (const RecentFile& entry : entries) paths.push_back(entry.fileName);
  return paths;
}

// The list `before` with `added` recorded, as the paths the file must hold.
// The fuzzed names never lead to real files, so only equal paths are one.
std::vector<std::string> ExpectedAfterAdding(const std::vector<RecentFile>& before, const std::string& added) {
  std::vector<std::string> paths = Paths(before);
  if (std::find(paths.begin(), paths.end(), added) != paths.end()) return paths;
  paths.push_back(added);
  if (static_cast<int>(paths.size()) >= RecentFileList::kRoom) paths.erase(paths.begin());
  return paths;
}

}  // namespace

namespace vorn::fuzz {

VORN_FUZZ_TARGET(FuzzRecentFiles) {
  static const std::string mru = PrepareFolders();
  std::string_view input(reinterpret_cast<const char*>(data), size);
  // Under a folder of its own that does not exist, so no two spellings of
  // it are ever the same file.
  const std::string opened = "/nonexistent-vorn-fuzz/" + TakeField(input);
  vorn::fuzz::WriteWholeFile(mru, input);

  RecentFileList list;
  list.Load();
  CheckList(list);
  const std::vector<RecentFile> before = list.Entries();
  const bool recordable = vorn::IsStorableIniEntry("1", "Filename", opened) &&
                          vorn::FindIniValue(vorn::ParseIniText("[1]\nFilename=" + opened), "1", "Filename") == opened;
  if (!recordable) {
    list.Add(opened);
    Expect(Paths(list.Entries()) == Paths(before), "a name that cannot be stored changed the list");
    return 0;
  }
  list.Add(opened);
  RecentFileList reread;
  reread.Load();
  CheckList(reread);
  Expect(Paths(reread.Entries()) == ExpectedAfterAdding(before, opened), "the list lost or reordered entries");
  return 0;
}

}  // namespace vorn::fuzz
