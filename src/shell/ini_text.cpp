#include "shell/ini_text.h"

#include <charconv>
#include <cstdint>
#include <limits>

namespace vorn {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
// A carriage return counts as a blank: a file whose lines end in a mix of
// styles (edited on another system, or a line ending in two of them) must
// not read a stray one into a name or a value, nor lose it from a value the
// first time the file is written back in its own style.
constexpr std::string_view kBlanks = " \t\r";

// The result is a view into `text`, empty when there are only blanks; it must not outlive the
// text.
std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

// Bytes outside A to Z stay as they are, so accented letters in UTF-8 names must match exactly.
char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

// The section name of a header line, or nullopt for any other line.
std::optional<std::string_view> SectionHeader(std::string_view line) {
  const std::string_view trimmed = Trim(line);
  if (trimmed.empty() || trimmed.front() != '[') return std::nullopt;
  const std::string_view inner = trimmed.substr(1);
  // Text after "]" is ignored, and without a "]" the rest of the line is the name: "[ Main ] x"
  // and "[Main" both give "Main".
  return Trim(inner.substr(0, inner.find(']')));
}

struct KeyLine {
  std::string_view key;
  std::string_view value;
};

// The first "=" splits the line, so "a=b=c" is key "a" with value "b=c". A line ";a=1" has the key
// ";a" and is not found as "a".
std::optional<KeyLine> ParseKeyLine(std::string_view line) {
  const auto equals = line.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  return KeyLine{Trim(line.substr(0, equals)), Trim(line.substr(equals + 1))};
}

struct SectionSpan {
  std::size_t header;  // index of the "[name]" line
  std::size_t end;     // one past its last line
};

// A section ends at the next header or at the end of the file: with the lines "[A]", "x=1", "[B]",
// section A has header 0 and end 2. A later section of the same name is not looked at.
std::optional<SectionSpan> FindSection(const IniText& text, std::string_view section) {
  for (std::size_t i = 0; i < text.lines.size(); ++i) {
    const auto name = SectionHeader(text.lines[i]);
    if (!name || !SameName(*name, Trim(section))) continue;
    std::size_t end = i + 1;
    while (end < text.lines.size() && !SectionHeader(text.lines[end])) ++end;
    return SectionSpan{i, end};
  }
  return std::nullopt;
}

std::optional<std::size_t> FindKeyLine(const IniText& text, SectionSpan span, std::string_view key) {
  for (std::size_t i = span.header + 1; i < span.end; ++i) {
    const auto entry = ParseKeyLine(text.lines[i]);
    if (entry && SameName(entry->key, Trim(key))) return i;
  }
  return std::nullopt;
}

// Blank lines and comments after the last key stay below the new one: with "[A]" at 0, "x=1" at 1
// and a blank line at 2, the position is 2. A section without keys gives the line after its
// header.
std::size_t AfterLastKey(const IniText& text, SectionSpan span) {
  std::size_t position = span.header + 1;
  for (std::size_t i = span.header + 1; i < span.end; ++i) {
    if (ParseKeyLine(text.lines[i])) position = i + 1;
  }
  return position;
}

std::string KeyLineText(std::string_view key, std::string_view value) {
  std::string line(key);
  line += '=';
  line += value;
  return line;
}

template <typename Unsigned>
std::optional<Unsigned> ParseDigits(std::string_view digits, int base) {
  Unsigned value = 0;
  const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
  // The number must fill the whole text: "12px", an empty text and a value too large for the type
  // all give nullopt. For an unsigned type from_chars takes no minus sign, so "--5" fails here
  // once ParseIniInteger has removed the first one.
  if (digits.empty() || result.ec != std::errc() || result.ptr != digits.data() + digits.size()) return std::nullopt;
  return value;
}

}  // namespace

IniText ParseIniText(std::string_view bytes) {
  IniText text;
  if (bytes.starts_with(kUtf8Bom)) {
    text.utf8Bom = true;
    bytes.remove_prefix(kUtf8Bom.size());
  }
  const auto firstBreak = bytes.find('\n');
  // The first line break decides the style for the whole file; a file without one counts as "\n".
  text.crlf = firstBreak != std::string_view::npos && firstBreak > 0 && bytes[firstBreak - 1] == '\r';
  while (!bytes.empty()) {
    const auto lineEnd = bytes.find('\n');
    std::string_view line = bytes.substr(0, lineEnd);
    if (line.ends_with('\r')) line.remove_suffix(1);
    text.lines.emplace_back(line);
    if (lineEnd == std::string_view::npos) break;
    // A break at the very end leaves `bytes` empty and adds no blank line: "a=1\r\n" is one line,
    // not two.
    bytes.remove_prefix(lineEnd + 1);
  }
  return text;
}

std::string SerializeIniText(const IniText& text) {
  const std::string_view lineEnd = text.crlf ? "\r\n" : "\n";
  std::string bytes(text.utf8Bom ? kUtf8Bom : std::string_view{});
  for (const auto& line : text.lines) {
    bytes += line;
    // The last line gets a line end too, even if the file had none there.
    bytes += lineEnd;
  }
  return bytes;
}

std::optional<std::string> FindIniValue(const IniText& text, std::string_view section, std::string_view key) {
  const auto span = FindSection(text, section);
  if (!span) return std::nullopt;
  const auto line = FindKeyLine(text, *span, key);
  if (!line) return std::nullopt;
  return std::string(ParseKeyLine(text.lines[*line])->value);
}

bool IniValueIs(const IniText& text, std::string_view section, std::string_view key, std::string_view value) {
  const auto current = FindIniValue(text, section, key);
  // Only `value` needs trimming, since FindIniValue returns trimmed text. An absent key is never
  // equal, not even to an empty value.
  return current && *current == Trim(value);
}

void SetIniValue(IniText& text, std::string_view section, std::string_view key, std::string_view value) {
  const auto span = FindSection(text, section);
  if (!span) {
    // Sets the new section off with a blank line, unless the file is empty or already ends in one.
    if (!text.lines.empty() && !Trim(text.lines.back()).empty()) text.lines.emplace_back();
    text.lines.push_back("[" + std::string(Trim(section)) + "]");
    text.lines.push_back(KeyLineText(Trim(key), value));
    return;
  }
  if (const auto line = FindKeyLine(text, *span, key)) {
    // Keep the spelling the file already uses for the key.
    const std::string existingKey(ParseKeyLine(text.lines[*line])->key);
    text.lines[*line] = KeyLineText(existingKey, value);
    return;
  }
  const auto position = AfterLastKey(text, *span);
  text.lines.insert(text.lines.begin() + static_cast<std::ptrdiff_t>(position), KeyLineText(Trim(key), value));
}

bool IsStorableIniEntry(std::string_view section, std::string_view key, std::string_view value) {
  constexpr std::string_view kLineBreaks = "\r\n";
  const std::string_view sectionName = Trim(section);
  const std::string_view keyName = Trim(key);
  // Each refused character would change how the line reads back: key "a=b" would become key "a",
  // and "[a" would turn the line into a header. A value may hold "=" or "[", since only the first
  // "=" splits.
  return !sectionName.empty() && !keyName.empty() && keyName.front() != '[' &&
         sectionName.find_first_of("]\r\n") == std::string_view::npos &&
         keyName.find_first_of("=\r\n") == std::string_view::npos &&
         value.find_first_of(kLineBreaks) == std::string_view::npos;
}

int ParseIniInteger(std::string_view text, int defaultValue) {
  text = Trim(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // 64 bits wide, so that negating -2147483648 below cannot overflow.
  std::int64_t magnitude = 0;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    // Hexadecimal covers the full 32-bit pattern: "0xFFFFFFFF" reads as -1.
    const auto bits = ParseDigits<std::uint32_t>(text.substr(2), 16);
    if (!bits) return defaultValue;
    // A sign in front negates the wrapped value: "-0x10" gives -16, while "-0x80000000" becomes
    // 2147483648 and falls to the default in the range check.
    magnitude = static_cast<std::int32_t>(*bits);
  } else {
    const auto digits = ParseDigits<std::uint32_t>(text, 10);
    if (!digits) return defaultValue;
    // Unsigned parsing lets "-2147483648" through, whose digits alone exceed int; "2147483648"
    // without the sign is caught by the range check.
    magnitude = *digits;
  }
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return defaultValue;
  return static_cast<int>(value);
}

}  // namespace vorn
