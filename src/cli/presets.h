// Named sets of `vorn resize` options: a few built in, and the user's own
// in an INI file, "$XDG_CONFIG_HOME/vorn/presets.ini" (by default
// "~/.config/vorn/presets.ini"):
//
//   # comments start with '#' or ';'
//   [web]
//   long-edge = 2048
//   quality = 82
//   to-srgb          ; a key without a value is a flag
//   strip-gps = true
//
// Each key is a long option of `vorn resize` without its dashes. A user
// preset of a built-in's name replaces the built-in.
#pragma once

#include <string>
#include <vector>

namespace vorn::cli {

// The presets file's path; empty when no home folder is known.
std::string PresetsFilePath();

// The options a preset stands for, as command-line words. UsageError for an
// unknown name or a malformed presets file (with its line number).
std::vector<std::string> PresetArguments(const std::string& name, const std::string& presetsFile);

// "name: options" lines for --help, built-ins first.
std::string DescribePresets(const std::string& presetsFile);

}  // namespace vorn::cli
