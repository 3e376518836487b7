/*
 * Works out the path of one output and then settles who may write it. OutputPathFor joins a
 * folder, chosen from -o, the source's place and the size label, with a file name that is the
 * source's own or an expanded pattern. OutputClaims then checks such a path against the inputs,
 * the files on disk and the paths already handed out, and answers with an action and a path that
 * may differ from the one asked for. Its record of claims is shared between threads under one
 * mutex.
 */
#include "cli/output_naming.h"

#include <filesystem>
#include <system_error>

#include "cli/arg_parser.h"
#include "cli/output_plan.h"

namespace vorn::cli {
namespace {

namespace fs = std::filesystem;

// The value of a {field} for one output; empty optional for an unknown name.
std::optional<std::string> FieldValue(const std::string& field, const fs::path& source, PixelSize written, int number) {
  if (field == "stem") return source.stem().string();
  // The extension comes with its dot, which is cut off here. An empty one is returned as it is,
  // because substr(1) on an empty string throws.
  if (field == "ext") {
    const std::string ext = source.extension().string();
    return ext.empty() ? ext : ext.substr(1);
  }
  if (field == "w") return std::to_string(written.width);
  if (field == "h") return std::to_string(written.height);
  if (field == "n") return std::to_string(number);
  return std::nullopt;
}

// Expands the pattern; throws UsageError for a malformed one.
std::string Expand(const std::string& pattern, const fs::path& source, PixelSize written, int number) {
  std::string out;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    // Doubled braces are handled first, otherwise "{{" would be taken for the start of a field and
    // "}}" for an unmatched brace.
    if ((c == '{' || c == '}') && i + 1 < pattern.size() && pattern[i + 1] == c) {
      out += c;
      ++i;
      continue;
    }
    if (c == '}') throw UsageError("--name has an unmatched '}' in '" + pattern + "'");
    if (c != '{') {
      out += c;
      continue;
    }
    // For "{stem}_{w}.jpg" with source a.jpg and width 800, the first field closes at index 5 and
    // adds "a"; the loop goes on at "_" and the result is "a_800.jpg".
    const auto close = pattern.find('}', i);
    if (close == std::string::npos) throw UsageError("--name has an unclosed '{' in '" + pattern + "'");
    const std::string field = pattern.substr(i + 1, close - i - 1);
    const auto value = FieldValue(field, source, written, number);
    if (!value) throw UsageError("--name knows {stem}, {ext}, {w}, {h} and {n}, not {" + field + "}");
    out += *value;
    i = close;
  }
  return out;
}

fs::path FileName(const SourceFile& source, int number, PixelSize written, const NamingRule& rule) {
  if (rule.pattern.empty()) return fs::path(source.path).filename();
  return ExpandNamePattern(rule.pattern, source.path, written, number);
}

// The source's folder below its -r root, for --keep-tree.
fs::path TreeBelowRoot(const SourceFile& source, const NamingRule& rule) {
  // For /pics/2024/a.jpg found under /pics this is "2024". A file directly in the root gives ".",
  // which OutputPathFor removes when it normalizes the path.
  if (!rule.keepTree || source.root.empty()) return {};
  return fs::path(source.path).parent_path().lexically_relative(source.root);
}

// "name (2).ext", "name (3).ext", ... beside `path`.
std::string Numbered(const std::string& path, int n) {
  const fs::path p(path);
  return (p.parent_path() / (p.stem().string() + " (" + std::to_string(n) + ")" + p.extension().string())).string();
}

}  // namespace

void CheckNamePattern(const std::string& pattern) {
  // A trial expansion with a made-up source brings out a malformed pattern or an unknown field as
  // a UsageError, and leaves a sample name to test.
  const std::string sample = Expand(pattern, "a.jpg", {1, 1}, 1);
  if (sample.empty() || sample.find('/') != std::string::npos || sample == "." || sample == "..") {
    throw UsageError("--name must give a file name without folders, not '" + pattern + "'");
  }
}

std::string ExpandNamePattern(const std::string& pattern, const std::string& source, PixelSize written, int number) {
  return Expand(pattern, source, written, number);
}

bool PatternTellsSizesApart(const std::string& pattern) {
  return pattern.find("{w}") != std::string::npos || pattern.find("{h}") != std::string::npos;
}

std::string OutputPathFor(const SourceFile& source, int number, const std::string& sizeLabel, bool folderPerSize,
                          PixelSize written, const NamingRule& rule) {
  const fs::path name = FileName(source, number, written, rule);
  // A path that is not an existing folder is taken as the output file itself, and the name worked
  // out above is then not used.
  if (rule.output && rule.oneOutputInAll) {
    std::error_code error;
    if (!fs::is_directory(*rule.output, error)) return *rule.output;
  }
  fs::path folder;
  if (rule.output) {
    folder = fs::path(*rule.output) / TreeBelowRoot(source, rule);
    if (folderPerSize) folder /= sizeLabel;
  } else {
    folder = fs::path(source.path).parent_path() / ResizedFolderName(sizeLabel);
  }
  return (folder / name).lexically_normal().string();
}

// Keyed by canonical path, with the spelling as given kept for the refusal message. When two
// inputs name one file, the first spelling stays.
OutputClaims::OutputClaims(const std::vector<std::string>& inputs, IfExists policy, bool overwriteInputs)
    : policy_(policy), overwriteInputs_(overwriteInputs) {
  for (const auto& input : inputs) inputs_.emplace(CanonicalKey(input), input);
}

// Reads the shared sets without locking, so the caller must hold mutex_. Locking it here as well
// would deadlock, since Claim already has it.
bool OutputClaims::Taken(const std::string& key) const { return claimed_.count(key) != 0 || inputs_.count(key) != 0; }

// The lock covers both the checks and the insertion; otherwise two jobs could find the same path
// free and both be given it.
OutputChoice OutputClaims::Claim(const std::string& path) {
  std::lock_guard lock(mutex_);
  const std::string key = CanonicalKey(path);
  const auto input = inputs_.find(key);
  std::error_code error;
  const bool exists = fs::exists(path, error);
  if (policy_ == IfExists::Skip && (exists || input != inputs_.end())) {
    return {path, OutputAction::Skip, "'" + path + "' already exists"};
  }
  // Looking at claims as well as the disk matters because a claimed file may not be written yet.
  // If a.jpg exists and "a (2).jpg" is claimed, the answer is "a (3).jpg".
  if (policy_ == IfExists::Rename && (exists || Taken(key))) {
    for (int n = 2;; ++n) {
      const std::string candidate = Numbered(path, n);
      const std::string candidateKey = CanonicalKey(candidate);
      if (!Taken(candidateKey) && !fs::exists(candidate, error)) {
        claimed_.insert(candidateKey);
        return {candidate, OutputAction::Rename, "'" + path + "' already exists"};
      }
    }
  }
  // Skip and Rename have already returned for a path that is an input, so this refusal arises
  // under Overwrite.
  if (input != inputs_.end() && !overwriteInputs_) return {path, OutputAction::Fail, InputRefusal(input->second)};
  // The insertion is also the test: it reports false when an earlier claim of this run holds the
  // key.
  if (!claimed_.insert(key).second) return {path, OutputAction::Fail, SecondWriterRefusal(path)};
  return {path, OutputAction::Write, {}};
}

}  // namespace vorn::cli
