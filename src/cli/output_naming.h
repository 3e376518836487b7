// Where each output of `vorn resize` goes: the folder (beside the source,
// -o, one folder per size, the source tree kept), the file name (the
// source's, or a --name pattern) and what happens when the name is taken.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "resize/files/resize_file_job.h"

namespace vorn::cli {

// A source file and, when it was found under a folder given with -r, that
// folder (so --keep-tree can rebuild the path below it).
struct SourceFile {
  std::string path;
  std::string root;  // empty for files named on the command line
};

struct NamingRule {
  std::optional<std::string> output;  // -o: a file or a folder
  bool oneOutputInAll = false;        // one source and one size: -o may name the file
  std::string pattern;                // --name; empty keeps the source's name
  bool keepTree = false;
};

// {stem}, {ext} (without the dot), {w}, {h}, {n}; "{{" and "}}" stand for
// braces. UsageError for an unknown or unclosed field, or for a pattern that
// makes no file name (empty, or with a folder separator).
void CheckNamePattern(const std::string& pattern);
std::string ExpandNamePattern(const std::string& pattern, const std::string& source, PixelSize written, int number);

// Whether a pattern names files apart by their size, so that several sizes
// can share one folder.
bool PatternTellsSizesApart(const std::string& pattern);

// The output path before any collision rule. `sizeLabel` names the size's
// folder ("resized to LABEL" beside the source, LABEL under -o) when the
// sizes need folders of their own, or when no -o is given.
std::string OutputPathFor(const SourceFile& source, int number, const std::string& sizeLabel, bool folderPerSize,
                          PixelSize written, const NamingRule& rule);

// Overwrite is the default: an existing output is replaced (inputs never,
// unless --overwrite).
enum class IfExists { Overwrite, Skip, Rename };

// Hands out output paths to jobs on any thread: never an input (unless
// allowed), never one path twice in a run, and an existing file replaced,
// skipped or renamed around ("name (2).jpg") as asked.
class OutputClaims {
 public:
  OutputClaims(const std::vector<std::string>& inputs, IfExists policy, bool overwriteInputs);
  OutputChoice Claim(const std::string& path);

 private:
  bool Taken(const std::string& key) const;

  std::mutex mutex_;
  std::map<std::string, std::string> inputs_;  // key -> the input as named
  std::set<std::string> claimed_;
  IfExists policy_;
  bool overwriteInputs_;
};

}  // namespace vorn::cli
