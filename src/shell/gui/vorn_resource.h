// TVornResource: the text source over one language file.
//
// Language files fill themselves: every lookup writes its key back, so a
// translator finds every key the program asks for in the file. Nothing is
// cached; each call opens and closes the file (IniFile). A missing file
// reads as empty. A write-back that the file system refuses (the language
// folder of a system-wide install) is skipped: the texts still show, the
// file just does not learn the keys it lacks. User-interface thread only.
#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "shell/ini_file.h"

namespace vorn {

class TVornResource {
 public:
  // A value that counts as a missing key.
  static constexpr std::string_view kMissing = "$$$$";

  explicit TVornResource(std::string fileName) : ini_(std::move(fileName)) {}

  const std::string& FileName() const { return ini_.FileName(); }
  const IniFile& Ini() const { return ini_; }

  // For texts fetched when they are shown (page titles, questions): the
  // file's text, or `defaultText` (then also written into the file) when
  // the key is absent or holds exactly "$$$$".
  QString ReadText(std::string_view section, std::string_view key, const QString& defaultText) const;

  // The control-text rule: the file's text, `currentText` when the key is
  // absent, which is then written into the file. A key the file has is
  // left as it stands (writing back what was read would only cut a text
  // longer than a read returns).
  QString ControlText(std::string_view section, std::string_view key, const QString& currentText) const;

 private:
  IniFile ini_;
};

}  // namespace vorn
