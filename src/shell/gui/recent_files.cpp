/*
 * Keeps the recent-files entries in memory and mirrors them in an ini file: one section holds the
 * number of entries, and sections "1", "2" and so on hold one entry each. Add changes the entries
 * already in memory and then rewrites the file from them, so Load has to run first or the stored
 * list is replaced by a shorter one.
 */
#include "shell/gui/recent_files.h"

#include <QFileInfo>
#include <algorithm>
#include <filesystem>
#include <limits>
#include <system_error>

#include "shell/ini_file.h"
#include "shell/shell_folders.h"

namespace vorn {

namespace {

constexpr std::string_view kListSection = "MRU";
// RecentFile::count has 16 bits, so counting stops at 65535 instead of wrapping to 0.
constexpr int kLargestCount = std::numeric_limits<std::uint16_t>::max();

// Names that differ only in case are one file on a case-insensitive file
// system (a memory card, a shared Windows disk) and two different files on
// the usual Linux ones; the file system itself tells: they are one entry
// exactly when both lead to the same file.
bool SamePath(const std::string& a, const std::string& b) {
  if (a == b) return true;
  // Names that differ by more than case are settled here without touching the disk, so two
  // differently named links to one file stay two entries.
  if (QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) != 0) return false;
  std::error_code error;
  // The error-code form does not throw; a file that cannot be examined counts as different.
  return std::filesystem::equivalent(a, b, error) && !error;
}

std::string LowerFileName(const std::string& path) {
  return QFileInfo(QString::fromStdString(path)).fileName().toLower().toStdString();
}

}  // namespace

std::string RecentFileList::MruFile() { return GetSettingsFolder() + "mru.dat"; }

QString RecentFileList::Caption(const RecentFile& entry) {
  return "[" + QString::number(entry.count) + "] " + QString::fromStdString(entry.name);
}

void RecentFileList::Load() {
  const IniFile mru(MruFile());
  const int count = std::clamp(mru.ReadInteger(kListSection, "Count", 0), 0, kRoom - 1);
  entries_.clear();
  for (int i = 1; i <= count; ++i) {
    const std::string section = std::to_string(i);
    const int opened = std::clamp(mru.ReadInteger(section, "Count", 0), 0, kLargestCount);
    entries_.push_back({mru.ReadString(section, "Filename", ""), mru.ReadString(section, "Name", ""),
                        static_cast<std::uint16_t>(opened)});
  }
}

void RecentFileList::Add(const std::string& fileName) {
  const auto known = std::find_if(entries_.begin(), entries_.end(),
                                  [&](const RecentFile& e) { return SamePath(e.fileName, fileName); });
  if (known != entries_.end()) {
    // The name can stay: matching paths differ at most in case, and the name is stored in lower
    // case.
    known->fileName = fileName;
    known->count = static_cast<std::uint16_t>(std::min<int>(known->count + 1, kLargestCount));
  } else {
    entries_.push_back({fileName, LowerFileName(fileName), 1});
  }
  // With nine entries kept, a new one makes ten and the first is erased; a reopened file leaves
  // the size unchanged.
  if (static_cast<int>(entries_.size()) >= kRoom) entries_.erase(entries_.begin());
  Save();
  Load();
}

void RecentFileList::Save() const {
  const IniFile mru(MruFile());
  mru.WriteInteger(kListSection, "Count", static_cast<int>(entries_.size()));
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const std::string section = std::to_string(i + 1);
    mru.WriteString(section, "Filename", entries_[i].fileName);
    mru.WriteString(section, "Name", entries_[i].name);
    mru.WriteInteger(section, "Count", entries_[i].count);
  }
}

}  // namespace vorn
