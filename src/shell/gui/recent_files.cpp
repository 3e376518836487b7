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
constexpr int kLargestCount = std::numeric_limits<std::uint16_t>::max();
// Below any count the file can mean: "Count" is missing or not a number.
constexpr int kCountUnreadable = std::numeric_limits<int>::min();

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

// Whether `path` comes back from "mru.dat" as it went in: values are kept
// one to a line and read without the blanks around them.
bool Recordable(const std::string& path) {
  constexpr std::string_view kEdges = " \t\r";
  return !path.empty() && path.find('\n') == std::string::npos && path.find('\r') == std::string::npos &&
         kEdges.find(path.front()) == std::string_view::npos && kEdges.find(path.back()) == std::string_view::npos;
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
  const int stated = mru.ReadInteger(kListSection, "Count", kCountUnreadable);
  // A count that is missing or not a number belongs to a damaged file: the
  // entries still in it are the list, rather than none, so that the next
  // file opened does not write over the first of them.
  const int count = stated == kCountUnreadable ? kRoom - 1 : std::clamp(stated, 0, kRoom - 1);
  entries_.clear();
  for (int i = 1; i <= count; ++i) {
    const std::string section = std::to_string(i);
    std::string fileName = mru.ReadString(section, "Filename", "");
    if (stated == kCountUnreadable && fileName.empty()) break;
    // An entry without a path (a file cut short) or with one that no longer
    // fits on its line opens nothing; the list goes on without it.
    if (!Recordable(fileName)) continue;
    std::string name = mru.ReadString(section, "Name", "");
    if (!Recordable(name)) name = LowerFileName(fileName);
    const int opened = std::clamp(mru.ReadInteger(section, "Count", 0), 0, kLargestCount);
    entries_.push_back({std::move(fileName), std::move(name), static_cast<std::uint16_t>(opened)});
  }
}

void RecentFileList::Add(const std::string& fileName) {
  // A name with a line break, or with blanks at either end, would not come
  // back from the file as the same name: it is not recorded.
  if (!Recordable(fileName)) return;
  const auto known = std::find_if(entries_.begin(), entries_.end(),
                                  [&](const RecentFile& e) { return SamePath(e.fileName, fileName); });
  if (known != entries_.end()) {
    known->fileName = fileName;
    known->count = static_cast<std::uint16_t>(std::min<int>(known->count + 1, kLargestCount));
  } else {
    entries_.push_back({fileName, LowerFileName(fileName), 1});
  }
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
