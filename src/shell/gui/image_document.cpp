/*
 * Links the view's pixel buffer with files, the undo history and the user's answers. A load
 * decodes into a bitmap of its own and moves it into the view only once the decoding and the start
 * of a new history have both succeeded. Saves go through WriteTo, which turns an aborted write
 * into an exception, so the modified flag is cleared only after a write that worked. Undo and redo
 * share one closing step that brings target size, flag and zoom into line with the restored
 * picture.
 */
#include "shell/gui/image_document.h"

#include <QFileInfo>
#include <exception>
#include <stdexcept>

#include "operations/io/image_io.h"
#include "operations/io/io_error.h"
#include "shell/gui/document_prompts.h"
#include "shell/gui/image_view.h"
#include "shell/gui/text_format.h"
#include "shell/temp_folder.h"

namespace vorn {

namespace {

constexpr std::string_view kDialogs = "Dialogs";
const char* const kLineBreak = "\n";

QString FromPath(const std::string& path) { return QString::fromStdString(path); }

QString UnreadableMessage(const std::string& path, const std::string& reason) {
  return FormatText("The picture in \"%s\" could not be read: %s.", {FromPath(path), FromPath(reason)});
}

}  // namespace

// The view is kept by reference and the prompts by pointer, so both must outlive the document; the
// pointer is what lets SetPrompts exchange the prompts later.
ImageDocument::ImageDocument(TImageView& view, DocumentPrompts& prompts, TextLookup text)
    : view_(view), prompts_(&prompts), text_(std::move(text)), history_(view.IO()) {}

void ImageDocument::SetTargetSize(int width, int height) {
  targetWidth_ = width;
  targetHeight_ = height;
}

void ImageDocument::ResetTargetSize() { SetTargetSize(view_.Bitmap().Width(), view_.Bitmap().Height()); }

bool ImageDocument::LoadImageFile(const std::string& path) {
  lastLoadError_.clear();
  // Read aside, with the writer options the document's saves use, so that a
  // file that fails leaves the current picture and its parameters alone.
  TIEBitmap picture;
  TImageIO reader(&picture);
  reader.Params() = view_.IO().Params();
  try {
    reader.LoadFromFile(path);
    // An abort is reported by a flag and not thrown, so it is turned into an exception here and
    // both kinds of failure end in the same catch. The check comes before the history starts, so
    // an aborted read does not reach the history.
    if (reader.Aborted()) throw std::runtime_error(UnreadableMessage(path, reader.AbortReason()).toStdString());
    history_.Start(GetTempFolder());
  } catch (const std::exception& error) {
    lastLoadError_ = QString::fromUtf8(error.what());
    return false;
  }
  // From here on the old picture is replaced. ResetTargetSize reads the view's bitmap and so has
  // to follow the transfer, and the snapshot comes last so that the new history begins with the
  // new pixels.
  picture.TransferTo(view_.Bitmap());
  view_.IO().Params() = reader.Params();
  view_.SetDpi(reader.Params().DpiX, reader.Params().DpiY);
  fileName_ = path;
  view_.Refresh();
  ResetTargetSize();
  modified_ = false;
  open_ = true;
  if (OnZoomReset) OnZoomReset();
  view_.ScrollToTopLeft();
  history_.TakeSnapshot();
  return true;
}

void ImageDocument::WriteTo(const std::string& fileName, TImageIO& writer) {
  writer.SaveToFile(fileName);
  if (writer.Aborted()) {
    throw std::runtime_error(FormatText("The picture could not be written to \"%s\": %s.",
                                        {FromPath(fileName), FromPath(writer.AbortReason())})
                                 .toStdString());
  }
}

void ImageDocument::SaveImage() {
  if (!open_) return;
  WriteTo(fileName_, view_.IO());
  modified_ = false;
}

bool ImageDocument::SaveImageAs() {
  if (!open_) return false;
  const QFileInfo current(FromPath(fileName_));
  const SaveRequest request{current.absolutePath().toStdString(), current.fileName().toStdString(),
                            current.suffix().toStdString()};
  // The dialog edits this copy, so leaving it without a name changes nothing in the document.
  TIOParamsVals params = view_.IO().Params();
  const std::string chosen = prompts_->ChooseSaveFile(request, params);
  if (chosen.empty()) return false;
  const QFileInfo target(FromPath(chosen));
  if (target.exists()) {
    const QString question =
        FormatText(text_(kDialogs, "FileExists", "File %salready exists: %sDo you want to replace it?"),
                   {target.fileName(), kLineBreak});
    if (!prompts_->AskOkCancel(question)) return false;
  }
  // The options chosen for the copy are the copy's: a writer of its own
  // carries them, and the document keeps its own for the next Save.
  TImageIO copyWriter(&view_.Bitmap());
  copyWriter.Params() = params;
  WriteTo(chosen, copyWriter);
  modified_ = false;
  return true;
}

// Answering No leaves the modified flag set and returns as usual. After Yes, a failed save throws
// through here, which lets the caller stop before the picture is lost.
void ImageDocument::AskToSave(std::string_view key, const QString& defaultText) {
  if (!open_ || !modified_) return;
  if (prompts_->AskYesNo(FormatText(text_(kDialogs, key, defaultText), {FromPath(fileName_), kLineBreak}))) SaveImage();
}

void ImageDocument::AskSaveBeforeClosing() {
  AskToSave("DoYouWantToSaveBeforeClosing", "Do you want to save changes to %s %sbefore closing?");
}

void ImageDocument::AskSaveBeforeExit() {
  AskToSave("DoYouWantToSaveBeforeExit", "Do you want to save changes to %s %sbefore quitting?");
}

// The restored picture may differ in size, so the target size is taken from it afresh. The flag is
// set after each step, even one that leads back to the state last saved.
void ImageDocument::AfterHistoryStep() {
  ResetTargetSize();
  modified_ = true;
  if (OnZoomReset) OnZoomReset();
}

bool ImageDocument::UndoStep() {
  try {
    if (!history_.UndoStep()) return false;
  } catch (const EIOFileError& error) {
    // Undo first keeps the picture for Redo; when the disk refuses that,
    // nothing has changed yet, and the user should learn why.
    if (error.Kind() == EIOFileError::ErrorKind::Open) throw;
    throw std::runtime_error(std::string("Undo was not done: the picture could not be kept for Redo. ") + error.what());
  }
  AfterHistoryStep();
  return true;
}

bool ImageDocument::RedoStep() {
  if (!history_.RedoStep()) return false;
  AfterHistoryStep();
  return true;
}

}  // namespace vorn
