// UndoHistory: the document's linear history of whole-image states, kept on
// disk as numbered ".bmp" snapshots in a history folder of its own.
//
// Before an edit changes the image, TakeSnapshot writes the image as snapshot
// number Counter() and advances the counter; UndoStep and RedoStep move the
// counter over the files and load the one they land on. Nothing of the
// history is held in memory. Snapshots above the counter are states that
// Undo left behind and that Redo can return to, until a new snapshot starts
// a new line and removes them.
//
// Ownership: the TImageIO (with the pixel buffer attached to it) belongs to
// the caller and must outlive the history; the history folder and its files
// stay on disk until the caller removes them (the temporary folder's clean-up
// at exit). Threads: the thread that owns the TImageIO, one call at a time.
//
// Failures: a snapshot that cannot be created, or a snapshot to load that
// cannot be opened, raises the file layer's EIOFileError. A snapshot that
// could not be written completely sets the TImageIO's aborted flag and the
// history goes on. The counter stops at 65535: a snapshot past it raises
// UndoHistoryFullError before anything is written, so the editing command
// stops before it changes the image.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

#include "operations/io/image_io.h"

namespace vorn {

class UndoHistoryFullError : public std::runtime_error {
 public:
  UndoHistoryFullError();
};

class UndoHistory {
 public:
  // The history folder's number is drawn from 0 to this value.
  static constexpr int kMaxFolderNumber = 999999;
  static constexpr int kMaxCounter = UINT16_MAX;

  // `drawNumber` gives a folder number in 0..kMaxFolderNumber; the default
  // draws at random. `maxCounter` lowers the counter's limit (for tests).
  explicit UndoHistory(TImageIO& io, std::function<int()> drawNumber = {}, int maxCounter = kMaxCounter);

  // Starts a new, empty history: the counter goes to 0 and a new history
  // folder is created in `parentFolder` (with missing parents), always one
  // that did not exist before. The caller then takes snapshot 0. Throws
  // EIOFileError when no folder can be created.
  void Start(const std::string& parentFolder);

  // Writes the current image as snapshot Counter(), then adds 1.
  void TakeSnapshot();
  // One state back; false (and nothing done) when the counter is 0. Saves
  // the current image as snapshot Counter() first, so Redo can return to it.
  bool UndoStep();
  // One state forward; false (and nothing done) when there is no snapshot
  // Counter() + 1.
  bool RedoStep();

  int Counter() const { return counter_; }
  // With a trailing "/"; empty before Start.
  const std::string& Folder() const { return folder_; }
  std::string SnapshotFileName(int number) const;

 private:
  void SaveSnapshot(int number);
  void LoadSnapshot(int number);
  void DropAbandonedSteps();

  TImageIO& io_;
  std::function<int()> drawNumber_;
  int maxCounter_;
  std::string folder_;
  int counter_ = 0;
};

}  // namespace vorn
