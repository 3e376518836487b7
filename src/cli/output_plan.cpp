/*
 * Decides, without writing anything, where each source's result goes or why it is refused.
 * PlanResizeOutputs builds a candidate path per source, compares it with the inputs unless
 * overwriting is allowed, then with the paths claimed by earlier sources, both through
 * CanonicalKey. Source order matters, since the first claimant of a path keeps it.
 */
#include "cli/output_plan.h"

#include <filesystem>
#include <set>
#include <system_error>

namespace vorn::cli {
namespace {

namespace fs = std::filesystem;

std::string OutputFor(const std::string& source, const std::optional<std::string>& outputOption, bool singleInput,
                      int width, int height) {
  const fs::path name = fs::path(source).filename();
  if (outputOption && singleInput) {
    std::error_code error;
    if (fs::is_directory(*outputOption, error)) return (fs::path(*outputOption) / name).string();
    return *outputOption;
  }
  // With several inputs the option is taken as a folder even if it does not exist yet.
  if (outputOption) return (fs::path(*outputOption) / name).string();
  return (fs::path(source).parent_path() / ResizedFolderName(width, height) / name).string();
}

}  // namespace

std::string CanonicalKey(const std::string& path) {
  std::error_code error;
  // weakly_canonical resolves links in the part of the path that exists and accepts a missing
  // rest, so an output not yet written still gets a key.
  const fs::path canonical = fs::weakly_canonical(fs::absolute(path, error), error);
  return error ? fs::absolute(path).lexically_normal().string() : canonical.string();
}

std::optional<std::string> RefuseInputOverwrite(const std::string& output, const std::vector<std::string>& inputs,
                                                bool overwrite) {
  if (overwrite) return std::nullopt;
  const std::string key = CanonicalKey(output);
  for (const auto& input : inputs) {
    if (CanonicalKey(input) == key) return InputRefusal(input);
  }
  return std::nullopt;
}

std::string InputRefusal(const std::string& input) {
  return "refusing to replace the input file '" + input + "' (use --overwrite to allow it)";
}

std::string SecondWriterRefusal(const std::string& output) {
  return "another input of this run already writes '" + output + "'";
}

std::vector<PlannedOutput> PlanResizeOutputs(const std::vector<std::string>& sources,
                                             const std::optional<std::string>& outputOption, int width, int height,
                                             bool overwrite) {
  std::vector<PlannedOutput> plan;
  std::set<std::string> claimed;
  const bool singleInput = sources.size() == 1;
  for (const auto& source : sources) {
    PlannedOutput entry{source, OutputFor(source, outputOption, singleInput, width, height), {}};
    // A refused entry claims no path. The second check holds even with overwriting on: a/x.jpg and
    // b/x.jpg sent to the folder out both give out/x.jpg, and the later one is refused.
    if (auto refusal = RefuseInputOverwrite(entry.output, sources, overwrite)) {
      entry.refusal = *refusal;
    } else if (!claimed.insert(CanonicalKey(entry.output)).second) {
      entry.refusal = SecondWriterRefusal(entry.output);
    }
    if (!entry.refusal.empty()) entry.output.clear();
    plan.push_back(entry);
  }
  return plan;
}

}  // namespace vorn::cli
