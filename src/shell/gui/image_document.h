// ImageDocument: the one picture the main window holds, the file it came
// from, whether it has unsaved changes, its target size and its undo
// history.
//
// The pixels live in the view's buffer and are read and written through the
// view's TImageIO, so a Save uses the parameters of the last load. What the
// save dialog's Advanced options set applies to that Save As alone: the copy
// is written with them, and the document's own parameters (and the
// resolution the status line shows) stay as they were. Questions and file
// choices go through DocumentPrompts; texts through the language lookup.
//
// Failures: LoadImageFile reads the file aside first; a file that cannot be
// opened or decoded leaves the document exactly as it was and returns false
// with LastLoadError() saying why. A save that cannot create, write or
// encode its file throws with a message for the default error display and
// leaves the modified flag set. User-interface thread only.
#pragma once

#include <QString>
#include <functional>
#include <string>
#include <string_view>

#include "operations/undo_history.h"

namespace vorn {

class DocumentPrompts;
class TImageIO;
class TImageView;

using TextLookup = std::function<QString(std::string_view section, std::string_view key, const QString& defaultText)>;

class ImageDocument {
 public:
  ImageDocument(TImageView& view, DocumentPrompts& prompts, TextLookup text);

  const std::string& FileName() const { return fileName_; }
  bool IsOpen() const { return open_; }
  void SetOpen(bool open) { open_ = open; }
  bool IsModified() const { return modified_; }
  void SetModified(bool modified) { modified_ = modified; }

  int TargetWidth() const { return targetWidth_; }
  int TargetHeight() const { return targetHeight_; }
  void SetTargetSize(int width, int height);
  // The target size becomes the picture's size.
  void ResetTargetSize();

  UndoHistory& History() { return history_; }
  TImageView& View() { return view_; }
  void SetPrompts(DocumentPrompts& prompts) { prompts_ = &prompts; }
  DocumentPrompts& Prompts() { return *prompts_; }

  // Makes the file the document: picture, name, target size, a new history
  // with snapshot 0, zoom 100 %; the document is then open and unmodified.
  bool LoadImageFile(const std::string& path);
  const QString& LastLoadError() const { return lastLoadError_; }

  // Writes the picture to the document's file; nothing while no file is open.
  void SaveImage();
  // Writes a copy under a name chosen in the save dialog, asking before a
  // file is replaced; the document keeps its name. True when written.
  bool SaveImageAs();

  // The questions before unsaved changes would be lost; Yes saves.
  void AskSaveBeforeClosing();
  void AskSaveBeforeExit();

  // One step back or forward in the history; false when there was none.
  bool UndoStep();
  bool RedoStep();

  // Called where the zoom goes back to 100 % (load, undo, redo).
  std::function<void()> OnZoomReset;

 private:
  void AskToSave(std::string_view key, const QString& defaultText);
  void WriteTo(const std::string& fileName, TImageIO& writer);
  void AfterHistoryStep();

  TImageView& view_;
  DocumentPrompts* prompts_;
  TextLookup text_;
  UndoHistory history_;
  std::string fileName_;
  bool open_ = false;
  bool modified_ = false;
  int targetWidth_ = 0;
  int targetHeight_ = 0;
  QString lastLoadError_;
};

}  // namespace vorn
