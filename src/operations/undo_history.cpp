#include "operations/undo_history.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <random>
#include <system_error>

#include "operations/io/io_error.h"

namespace vorn {

namespace {

// Enough draws that a full number range is found out long before this runs
// out, while a folder that refuses every new entry still ends in an error.
constexpr int kMaxFolderDraws = 1000;

std::function<int()> RandomFolderNumbers() {
  return [engine = std::mt19937(std::random_device{}())]() mutable {
    return std::uniform_int_distribution<int>(0, UndoHistory::kMaxFolderNumber)(engine);
  };
}

std::string WithTrailingSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace

UndoHistoryFullError::UndoHistoryFullError()
    : std::runtime_error(
          "The undo history is full: no more than 65535 steps can be recorded. Save the image and open it again to "
          "go on editing.") {}

UndoHistory::UndoHistory(TImageIO& io, std::function<int()> drawNumber, int maxCounter)
    : io_(io),
      drawNumber_(drawNumber ? std::move(drawNumber) : RandomFolderNumbers()),
      maxCounter_(std::min(maxCounter, kMaxCounter)) {}

void UndoHistory::Start(const std::string& parentFolder) {
  counter_ = 0;
  folder_.clear();
  const std::string parent = WithTrailingSlash(parentFolder);
  std::error_code ignored;
  std::filesystem::create_directories(parent, ignored);
  int lastError = 0;
  for (int draw = 0; draw < kMaxFolderDraws; ++draw) {
    const std::string candidate = parent + std::to_string(drawNumber_());
    // mkdir, not "create if missing": a folder that exists may still hold an
    // earlier document's snapshots, which Redo would then reach.
    if (::mkdir(candidate.c_str(), S_IRWXU) == 0) {
      folder_ = candidate + "/";
      return;
    }
    lastError = errno;
    if (lastError != EEXIST) break;
  }
  throw EIOFileError(EIOFileError::ErrorKind::Create, parent, lastError);
}

std::string UndoHistory::SnapshotFileName(int number) const { return folder_ + std::to_string(number) + ".bmp"; }

void UndoHistory::SaveSnapshot(int number) { io_.SaveToFile(SnapshotFileName(number)); }

void UndoHistory::LoadSnapshot(int number) { io_.LoadFromFile(SnapshotFileName(number)); }

void UndoHistory::TakeSnapshot() {
  if (counter_ >= maxCounter_) throw UndoHistoryFullError();
  SaveSnapshot(counter_);
  ++counter_;
  DropAbandonedSteps();
}

// States that Undo left behind belong to a line the new edit has replaced:
// Redo must not bring them back over it.
void UndoHistory::DropAbandonedSteps() {
  std::error_code ignored;
  int number = counter_;
  while (std::filesystem::remove(SnapshotFileName(number), ignored)) ++number;
}

bool UndoHistory::UndoStep() {
  if (counter_ == 0) return false;
  SaveSnapshot(counter_);
  --counter_;
  LoadSnapshot(counter_);
  return true;
}

bool UndoHistory::RedoStep() {
  if (counter_ >= maxCounter_ || !std::filesystem::exists(SnapshotFileName(counter_ + 1))) return false;
  ++counter_;
  LoadSnapshot(counter_);
  return true;
}

}  // namespace vorn
