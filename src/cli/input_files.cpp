#include "cli/input_files.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "cli/arg_parser.h"
#include "cli/output_plan.h"
#include "operations/io/codec_registry.h"

namespace vorn::cli {
namespace {

namespace fs = std::filesystem;

void AddFolder(const std::string& folder, std::vector<SourceFile>& sources) {
  std::vector<std::string> found;
  std::error_code error;
  for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
       !error && it != end; it.increment(error)) {
    std::error_code typeError;
    // A run without -o writes into "resized to ..." folders beside the
    // sources; the next run over the same tree must not take them as sources.
    if (it->is_directory(typeError) && it->path().filename().string().rfind(ResizedFolderName(""), 0) == 0) {
      it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file(typeError) && FindReader(it->path().string()) != nullptr) {
      found.push_back(it->path().string());
    }
  }
  if (error) {
    sources.push_back({folder, {}});  // its load reports why the folder failed
    return;
  }
  std::sort(found.begin(), found.end());
  for (auto& path : found) sources.push_back({std::move(path), folder});
}

}  // namespace

std::vector<SourceFile> ListSourceFiles(const std::vector<std::string>& named, bool recursive) {
  std::vector<SourceFile> sources;
  for (const auto& name : named) {
    std::error_code error;
    if (!fs::is_directory(name, error)) {
      sources.push_back({name, {}});
    } else if (recursive) {
      AddFolder(name, sources);
    } else {
      throw UsageError("'" + name + "' is a folder (use -r to resize the pictures in it)");
    }
  }
  return sources;
}

}  // namespace vorn::cli
