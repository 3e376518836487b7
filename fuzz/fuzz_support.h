// What the fuzz targets share: a scratch folder of their own on a memory
// file system, whole-file reads and writes, a finding that names the
// property it broke, and the INI entries a file holds, so that a target can
// check that nothing a user had in a file is lost.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "shell/ini_text.h"

namespace vorn::fuzz {

// A folder of this process's own, on a memory file system where there is
// one, emptied at every call.
inline std::string FreshScratchFolder(const std::string& name) {
  const char* base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  const std::string folder = std::string(base) + "/vorn-fuzz-" + name + "-" + std::to_string(::getpid());
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  std::filesystem::create_directories(folder);
  return folder;
}

inline void WriteWholeFile(const std::string& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

#ifdef VORN_FUZZ_REPLAY
// The tests replay kept findings through the targets themselves: a broken
// property is then an exception the test reports.
class FuzzFinding : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

[[noreturn]] inline void Finding(const std::string& what) { throw FuzzFinding(what); }
#else
// A broken property is a finding: libFuzzer keeps the input that aborts.
[[noreturn]] inline void Finding(const std::string& what) {
  std::fprintf(stderr, "finding: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}
#endif

inline void Expect(bool holds, const std::string& what) {
  if (!holds) Finding(what);
}

// One value as a reader finds it: the first section and key of that name.
struct IniEntry {
  std::string section;
  std::string key;
  std::string value;
};

// Every (section, key) the text names, with the value a read finds for it.
// Names are collected loosely; the reader's own lookup decides the value, so
// an odd line that it does not take for a key simply yields no entry.
inline std::vector<IniEntry> IniEntries(const IniText& text) {
  std::vector<IniEntry> entries;
  std::optional<std::string> section;
  for (const std::string& line : text.lines) {
    const auto first = line.find_first_not_of(" \t\r");
    if (first != std::string::npos && line[first] == '[') {
      const std::string inner = line.substr(first + 1);
      section = inner.substr(0, inner.find(']'));
      continue;
    }
    const auto equals = line.find('=');
    if (!section || equals == std::string::npos) continue;
    const std::string key = line.substr(0, equals);
    if (auto value = FindIniValue(text, *section, key)) entries.push_back({*section, key, *value});
  }
  return entries;
}

// The input's next field: the bytes up to the next NUL (which is dropped),
// or all that is left.
inline std::string TakeField(std::string_view& input) {
  const auto end = input.find('\0');
  std::string field(input.substr(0, end));
  input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
  return field;
}

// Whether two names are one for the INI rules (blanks around them and ASCII
// case do not count).
inline bool SameIniName(std::string_view a, std::string_view b) {
  const auto trim = [](std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return std::string_view{};
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
  };
  a = trim(a);
  b = trim(b);
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

// Every entry of `before` still reads the same in the file `path`, apart
// from those `mayChange` names.
template <typename MayChange>
void ExpectEntriesKept(const std::vector<IniEntry>& before, const std::string& path, MayChange mayChange) {
  const IniText after = ParseIniText(ReadWholeFile(path));
  for (const IniEntry& entry : before) {
    if (mayChange(entry)) continue;
    const auto now = FindIniValue(after, entry.section, entry.key);
    Expect(now && *now == entry.value, "[" + entry.section + "] " + entry.key + " was '" + entry.value + "', now " +
                                           (now ? "'" + *now + "'" : "gone"));
  }
}

}  // namespace vorn::fuzz
