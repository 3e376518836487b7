// RecentFileList: the recent-files list and its file "mru.dat" in the
// settings folder.
//
// Entries are kept in the order they were first opened, oldest first; the
// list has room for kRoom entries and keeps at most kRoom - 1, the entry
// that fills the room pushing out the oldest. A file opened again keeps its
// place and its count grows. Paths are compared as the file system compares
// them: exactly, except that two spellings differing only in case are one
// entry when they lead to the same file (a case-insensitive file system);
// the path stored is then the one the file was last opened by. A "Count" in the file
// outside 0..kRoom - 1 is brought into that range, and a missing file reads
// as an empty list. A damaged file still gives what it holds: a missing or
// unreadable "Count" takes the numbered entries as far as they go, and an
// entry without a path (or with one that cannot be kept on its line) is
// left out, so a file cut short or edited by hand never loses the user the
// entries that are still in it. A name that would not come back from the
// file as itself (a line break in it, blanks at either end) is not recorded.
//
// Every call opens and closes "mru.dat" (IniFile); a write that fails throws
// FileAccessError. User-interface thread only.
#pragma once

#include <QString>
#include <cstdint>
#include <string>
#include <vector>

namespace vorn {

struct RecentFile {
  std::string fileName;  // full path
  std::string name;      // without folder, lower case
  std::uint16_t count = 0;
};

class RecentFileList {
 public:
  static constexpr int kRoom = 10;

  // The list as it stands in "mru.dat".
  void Load();
  // AddRecentFile: counts or appends `fileName`, drops the oldest entry when
  // the room is full, writes "mru.dat" and reads it back.
  void Add(const std::string& fileName);

  const std::vector<RecentFile>& Entries() const { return entries_; }
  // "[" + count + "] " + name, as the menu shows an entry.
  static QString Caption(const RecentFile& entry);
  static std::string MruFile();

 private:
  void Save() const;

  std::vector<RecentFile> entries_;
};

}  // namespace vorn
