/*
 * Turns a preset name into the list of command-line words it stands for. AllPresets starts from
 * the built-in table and lays the sections of the presets file over it; both PresetArguments and
 * DescribePresets go through it, so the file is read again on each call. Malformed lines and
 * unknown names end in a UsageError.
 */
#include "cli/presets.h"

#include <cstdlib>
#include <fstream>
#include <map>

#include "cli/arg_parser.h"

namespace vorn::cli {
namespace {

using Preset = std::vector<std::string>;

const std::map<std::string, Preset>& BuiltInPresets() {
  static const std::map<std::string, Preset> presets = {
      {"web", {"--long-edge", "2048", "--quality", "82", "--to-srgb", "--strip-gps"}},
      {"thumb", {"--fill", "256x256"}},
      {"email", {"--long-edge", "1280", "--max-bytes", "500k"}},
  };
  return presets;
}

std::string Trim(const std::string& text) {
  // The '\r' is there for files with CRLF line ends: getline leaves it on the line, and it would
  // hide the closing ']' of a section.
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::string WithoutComment(const std::string& line) {
  // The first '#' or ';' anywhere cuts the line, so a value cannot contain either.
  const auto mark = line.find_first_of("#;");
  return mark == std::string::npos ? line : line.substr(0, mark);
}

// One "key = value" or "key" line as command-line words.
void AddOption(Preset& preset, const std::string& line) {
  // "quality = 82" gives "--quality" and "82"; "to-srgb" and "to-srgb = true" both give just
  // "--to-srgb"; "to-srgb = false" adds nothing.
  const auto eq = line.find('=');
  const std::string key = Trim(line.substr(0, eq));
  const std::string value = eq == std::string::npos ? std::string() : Trim(line.substr(eq + 1));
  if (value == "false") return;
  preset.push_back("--" + key);
  if (!value.empty() && value != "true") preset.push_back(value);
}

std::map<std::string, Preset> ReadPresetsFile(const std::string& path) {
  std::map<std::string, Preset> presets;
  std::ifstream in(path);
  // A file that cannot be opened counts as having no presets, which leaves the built-in ones.
  if (!in) return presets;
  std::string raw;
  Preset* current = nullptr;
  for (int number = 1; std::getline(in, raw); ++number) {
    const std::string line = Trim(WithoutComment(raw));
    if (line.empty()) continue;
    if (line.front() == '[') {
      if (line.back() != ']' || line.size() < 3) {
        throw UsageError(path + ":" + std::to_string(number) + ": a section is written [name]");
      }
      // Elements of a std::map stay where they are when others are added, so the pointer holds
      // while the section is read. Clearing makes a repeated section replace the earlier one.
      current = &presets[Trim(line.substr(1, line.size() - 2))];
      current->clear();
      continue;
    }
    if (current == nullptr || line.front() == '=') {
      throw UsageError(path + ":" + std::to_string(number) + ": an option outside a [preset] section");
    }
    AddOption(*current, line);
  }
  return presets;
}

std::map<std::string, Preset> AllPresets(const std::string& presetsFile) {
  std::map<std::string, Preset> presets = BuiltInPresets();
  // A section replaces the built-in preset whole: a [web] holding only "quality = 70" loses the
  // long edge of 2048 and the other options.
  for (auto& [name, preset] : ReadPresetsFile(presetsFile)) presets[name] = std::move(preset);
  return presets;
}

std::string Joined(const Preset& preset) {
  std::string out;
  for (const auto& word : preset) out += (out.empty() ? "" : " ") + word;
  return out;
}

}  // namespace

std::string PresetsFilePath() {
  // A relative XDG_CONFIG_HOME is passed over in favour of HOME.
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && config[0] == '/') {
    return std::string(config) + "/vorn/presets.ini";
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
    return std::string(home) + "/.config/vorn/presets.ini";
  }
  return {};
}

std::vector<std::string> PresetArguments(const std::string& name, const std::string& presetsFile) {
  const auto presets = AllPresets(presetsFile);
  const auto found = presets.find(name);
  if (found == presets.end()) throw UsageError("no preset named '" + name + "'");
  return found->second;
}

std::string DescribePresets(const std::string& presetsFile) {
  std::string out;
  for (const auto& [name, preset] : AllPresets(presetsFile)) out += "  " + name + ": " + Joined(preset) + "\n";
  return out;
}

}  // namespace vorn::cli
