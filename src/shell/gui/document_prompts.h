// DocumentPrompts: the questions and file choices the image document asks
// of the user. The main window uses message boxes and the image file
// dialogs (DialogPrompts); tests answer with a scripted implementation so
// that no modal window blocks them.
//
// User-interface thread only.
#pragma once

#include <QString>
#include <string>

#include "operations/io/io_params.h"

class QWidget;

namespace vorn {

// What the save dialog proposes: the document's folder, its file name
// without folder, and its extension without the dot.
struct SaveRequest {
  std::string folder;
  std::string fileName;
  std::string extension;
};

class DocumentPrompts {
 public:
  virtual ~DocumentPrompts() = default;
  // Yes and No; true for Yes.
  virtual bool AskYesNo(const QString& text) = 0;
  // OK and Cancel; true for OK.
  virtual bool AskOkCancel(const QString& text) = 0;
  // The file picked in the open dialog, empty when cancelled.
  virtual std::string ChooseOpenFile(const std::string& initialFolder) = 0;
  // The name confirmed in the save dialog, empty when cancelled. The
  // dialog's Advanced button edits `params`, the parameters the save uses.
  virtual std::string ChooseSaveFile(const SaveRequest& request, TIOParamsVals& params) = 0;
};

// Message boxes and the program's image file dialogs, over `parent`.
class DialogPrompts : public DocumentPrompts {
 public:
  explicit DialogPrompts(QWidget* parent) : parent_(parent) {}
  bool AskYesNo(const QString& text) override;
  bool AskOkCancel(const QString& text) override;
  std::string ChooseOpenFile(const std::string& initialFolder) override;
  std::string ChooseSaveFile(const SaveRequest& request, TIOParamsVals& params) override;

 private:
  QWidget* parent_;
};

}  // namespace vorn
