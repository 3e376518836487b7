/*
 * Reads and writes single INI values by loading the whole file, working on its lines in memory
 * and, for a write, saving all of them again. Reads treat a file that cannot be opened as empty,
 * while writes must tell a missing file from an unreadable one. The integer and "try" variants of
 * writing go through WriteString, so its checks hold for them too.
 */
#include "shell/ini_file.h"

#include <QFile>
#include <QSaveFile>
#include <optional>

#include "shell/file_error.h"
#include "shell/ini_text.h"
#include "shell/utf8_text.h"

namespace vorn {

namespace {

QString ToQString(const std::string& path) { return QString::fromStdString(path); }

[[noreturn]] void ThrowUnableToWrite(const std::string& fileName) {
  throw FileAccessError("Unable to write to " + fileName);
}

// Gives nullopt only when the file cannot be opened; an empty file gives an IniText without lines.
// The lines are copies, so they outlive `bytes`.
std::optional<IniText> TryReadIniText(const std::string& fileName) {
  QFile file(ToQString(fileName));
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray bytes = file.readAll();
  return ParseIniText(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

IniText ReadIniText(const std::string& fileName) { return TryReadIniText(fileName).value_or(IniText{}); }

// The text a write starts from. A file that exists but cannot be read must
// not be replaced by one holding only the new key.
IniText ReadIniTextForUpdate(const std::string& fileName) {
  if (auto text = TryReadIniText(fileName)) return std::move(*text);
  if (QFile::exists(ToQString(fileName))) ThrowUnableToWrite(fileName);
  return {};
}

// Writes through a temporary file and a rename where the folder allows it,
// so an interrupted write never leaves half a settings file behind.
void WriteIniText(const std::string& fileName, const IniText& text) {
  QSaveFile file(ToQString(fileName));
  file.setDirectWriteFallback(true);
  if (!file.open(QIODevice::WriteOnly)) ThrowUnableToWrite(fileName);
  const std::string bytes = SerializeIniText(text);
  const auto size = static_cast<qint64>(bytes.size());
  // A temporary file replaces the real one only in commit, so a short write that throws before it
  // leaves the old contents in place.
  if (file.write(bytes.data(), size) != size || !file.commit()) ThrowUnableToWrite(fileName);
}

}  // namespace

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const {
  const auto value = FindIniValue(ReadIniText(fileName_), section, key);
  // The limit applies to the default as well as to a stored value.
  return Utf8Prefix(value ? std::string_view(*value) : defaultValue, kMaxValueChars);
}

int IniFile::ReadInteger(std::string_view section, std::string_view key, int defaultValue) const {
  const auto value = FindIniValue(ReadIniText(fileName_), section, key);
  return value ? ParseIniInteger(Utf8Prefix(*value, kMaxValueChars), defaultValue) : defaultValue;
}

bool IniFile::ValueExists(std::string_view section, std::string_view key) const {
  return FindIniValue(ReadIniText(fileName_), section, key).has_value();
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) const {
  // Checked before the file is touched: a line break in the value, for instance, would come back
  // as an extra line on the next read.
  if (!IsStorableIniEntry(section, key, value)) ThrowUnableToWrite(fileName_);
  IniText text = ReadIniTextForUpdate(fileName_);
  // Returning before the file is opened for writing is what lets an unchanged value succeed on a
  // read-only file.
  if (IniValueIs(text, section, key, value)) return;
  SetIniValue(text, section, key, value);
  WriteIniText(fileName_, text);
}

bool IniFile::TryWriteString(std::string_view section, std::string_view key, std::string_view value) const {
  try {
    WriteString(section, key, value);
    // Also reached when the value was already there and nothing was written. Exceptions other than
    // FileAccessError still reach the caller.
    return true;
  } catch (const FileAccessError&) {
    return false;
  }
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int value) const {
  WriteString(section, key, std::to_string(value));
}

}  // namespace vorn
