// PreviewLink: "Click here to see the resize preview" on the Resize page
// (lblViewPreviewClick), from the size boxes to the closed window.
//
// In order: with the aspect lock off the height box is committed first;
// the picture is written as the preview file, "A" + a number from 0 to
// 99999 + ".bmp", into the document's history folder (the instance's temp
// folder when there is none it can write in), at 1 bit when the picture is
// 1-bit and at 24 bits otherwise (32 with alpha), so that the preview
// holds the document's own pixels; the zoom comes from the target width
// alone; then the preview window opens, modal, with the window's language
// file. The preview file is removed once the window has closed, and on
// every way out before that: a file that cannot be written, or a window
// that cannot be made, ends the command with its message in the default
// error display, and nothing opens.
//
// Owned by the main window (Qt parent); user-interface thread only.
#pragma once

#include <QObject>
#include <functional>
#include <string>

namespace vorn {

class TfrmPreview;
class TtesulTechVornSpline;

// Where a test takes the place of a part.
struct PreviewLinkSeams {
  // Runs the window instead of its modal loop (the file exists meanwhile).
  std::function<void(TfrmPreview& window)> showModal;
  // The instance's temp folder (with a trailing "/").
  std::function<std::string()> tempFolder;
  // Draws the preview file's number.
  std::function<int()> drawNumber;
};

class PreviewLink : public QObject {
  Q_OBJECT

 public:
  // `commitHeightBox` is the Resize page's seHeightExit.
  PreviewLink(TtesulTechVornSpline& window, std::function<void()> commitHeightBox);

  void SetSeams(PreviewLinkSeams seams) { seams_ = std::move(seams); }

  void lblViewPreviewClick();
  // The preview file of the last opening; empty before the first.
  const std::string& FileName() const { return fileName_; }

 private:
  void WritePreviewFile();

  TtesulTechVornSpline& window_;
  std::function<void()> commitHeightBox_;
  PreviewLinkSeams seams_;
  std::string fileName_;
};

}  // namespace vorn
