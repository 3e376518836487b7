/*
 * Carries one file from disk through an edit and back, turning failures into an outcome with a
 * reason. One TImageIO, bound to a local bitmap, serves both the load and the save. Each step
 * returns early on failure, so nothing after it runs.
 */
#include "resize/files/file_job.h"

#include <exception>
#include <filesystem>
#include <system_error>

namespace vorn {
namespace {

FileOutcome Failure(const std::string& reason) { return FileOutcome{false, reason}; }

FileOutcome EnsureParentFolder(const std::string& output) {
  const std::filesystem::path folder = std::filesystem::path(output).parent_path();
  // A bare name such as a.jpg has no parent folder, so there is nothing to create.
  if (folder.empty()) return {};
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return Failure("cannot create the folder '" + folder.string() + "': " + error.message());
  return {};
}

}  // namespace

FileOutcome LoadForJob(TImageIO& io, const std::string& source) {
  try {
    io.LoadFromFile(source);
  } catch (const std::exception& e) {
    return Failure(e.what());
  }
  // A load can fail in two ways, by an exception or by this flag, so both are checked.
  if (io.Aborted()) {
    const std::string why = io.AbortReason().empty() ? "unknown format or damaged data" : io.AbortReason();
    return Failure("cannot decode the image: " + why);
  }
  return {};
}

FileOutcome RunFileJob(const std::string& source, const std::string& output,
                       const std::function<void(TIEBitmap& image)>& edit) {
  TIEBitmap image;
  TImageIO io(&image);
  if (FileOutcome loaded = LoadForJob(io, source); !loaded.ok) return loaded;
  try {
    edit(image);
  } catch (const std::exception& e) {
    return Failure(std::string("processing failed: ") + e.what());
  }
  // Made only after the load and the edit succeed, so a bad source creates no folder.
  if (FileOutcome folder = EnsureParentFolder(output); !folder.ok) return folder;
  try {
    io.SaveToFile(output);
  } catch (const std::exception& e) {
    return Failure(e.what());
  }
  if (io.Aborted()) {
    const std::string why = io.AbortReason().empty() ? "this format cannot be written" : io.AbortReason();
    return Failure("cannot write '" + output + "': " + why);
  }
  return {};
}

}  // namespace vorn
