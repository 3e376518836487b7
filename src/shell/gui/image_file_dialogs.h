// The open and save dialogs for pictures: Qt's own (non-native) file
// dialog with the program's file type lists and a preview pane; the save
// dialog also has an Advanced button for the format options.
//
// The save dialog edits the parameters record it is given, the one the save
// will use, so what the user sets under Advanced reaches the file; the
// options dialog works on a copy and only a confirmed choice changes it.
// A name typed without an extension gets the selected file type's.
//
// Modal; user-interface thread only.
#pragma once

#include <QFileDialog>
#include <string>

#include "operations/io/io_params.h"
#include "shell/gui/document_prompts.h"

class QPushButton;

namespace vorn {

class ImagePreview;

class TOpenImageDialog : public QFileDialog {
  Q_OBJECT

 public:
  TOpenImageDialog(QWidget* parent, const std::string& initialFolder);
  std::string ChosenFile() const;
  ImagePreview* Preview() const { return preview_; }

 private:
  ImagePreview* preview_;
};

class TSaveImageDialog : public QFileDialog {
  Q_OBJECT

 public:
  TSaveImageDialog(QWidget* parent, const SaveRequest& request, TIOParamsVals& params);
  // The confirmed name, with the selected type's extension when it had none.
  std::string ChosenFile() const;
  ImagePreview* Preview() const { return preview_; }
  QPushButton* AdvancedButton() const { return advanced_; }
  // The extension the format options start on: the typed name's, else the
  // selected type's.
  std::string CurrentExtension() const;

 private:
  void EditFormatOptions();

  TIOParamsVals& params_;
  ImagePreview* preview_;
  QPushButton* advanced_;
};

}  // namespace vorn
