// IniFile: one INI file read and written key by key.
//
// Every call opens the file, does its one read or write and closes it again;
// nothing is cached, so a write is seen at once by the next read, from this
// object or any other on the same file. The object only holds the name and
// may be copied freely. Not for concurrent writers: two objects writing the
// same file at the same moment may lose one write (the program writes from
// its user-interface thread only).
//
// Reads never fail: a missing or unreadable file reads as empty, and an
// absent key gives the default. A write that cannot be carried out (missing
// folder, no right, disk full, an entry that cannot be stored on one line)
// throws FileAccessError "Unable to write to <file name>" and leaves the file
// as it was. Writing one key leaves every other line of the file untouched,
// and a write that would not change the key's value leaves the file alone
// altogether, so reading back what a file already holds works on a file the
// user may only read.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace vorn {

class IniFile {
 public:
  // Reads return at most this many characters.
  static constexpr std::size_t kMaxValueChars = 2047;

  explicit IniFile(std::string fileName) : fileName_(std::move(fileName)) {}

  const std::string& FileName() const { return fileName_; }

  // The key's value, or `defaultValue` only when the key is absent: a key
  // present with an empty value reads as empty.
  std::string ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const;
  // Decimal or "0x" hexadecimal; the default when absent or not a number.
  int ReadInteger(std::string_view section, std::string_view key, int defaultValue) const;
  bool ValueExists(std::string_view section, std::string_view key) const;

  void WriteString(std::string_view section, std::string_view key, std::string_view value) const;
  // For records the program may do without (a language file filling itself,
  // the program folder's own store): a write that fails is skipped, and the
  // result says whether the value is in the file.
  bool TryWriteString(std::string_view section, std::string_view key, std::string_view value) const;
  // Written as decimal text.
  void WriteInteger(std::string_view section, std::string_view key, int value) const;

 private:
  std::string fileName_;
};

}  // namespace vorn
