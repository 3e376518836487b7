/*
 * Answers the document's questions with modal Qt dialogs over one parent widget. Each method waits
 * until the dialog is closed and reduces the result to a bool or a file name.
 */
#include "shell/gui/document_prompts.h"

#include <QApplication>
#include <QMessageBox>

#include "shell/gui/image_file_dialogs.h"

namespace vorn {

// Enter gives Yes, the default button. Escape or closing the box counts as No, because only Yes
// compares equal.
bool DialogPrompts::AskYesNo(const QString& text) {
  return QMessageBox::question(parent_, QApplication::applicationDisplayName(), text,
                               QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes;
}

bool DialogPrompts::AskOkCancel(const QString& text) {
  return QMessageBox::question(parent_, QApplication::applicationDisplayName(), text,
                               QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok) == QMessageBox::Ok;
}

std::string DialogPrompts::ChooseOpenFile(const std::string& initialFolder) {
  TOpenImageDialog dialog(parent_, initialFolder);
  return dialog.exec() == QDialog::Accepted ? dialog.ChosenFile() : std::string();
}

std::string DialogPrompts::ChooseSaveFile(const SaveRequest& request, TIOParamsVals& params) {
  TSaveImageDialog dialog(parent_, request, params);
  return dialog.exec() == QDialog::Accepted ? dialog.ChosenFile() : std::string();
}

}  // namespace vorn
