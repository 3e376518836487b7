/*
 * Builds the open and save dialogs by extending the widget form of QFileDialog. PrepareDialog sets
 * the options, filters and folder first; AttachSidePane then adds a column whose preview follows
 * the dialog's current file. The save dialog works out a file extension from the typed name or the
 * chosen filter, both for the final name and for the format options.
 */
#include "shell/gui/image_file_dialogs.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/gui/file_filters.h"
#include "shell/gui/format_options_dialog.h"
#include "shell/gui/image_preview.h"
#include "shell/shell_folders.h"

namespace vorn {

namespace {

// Qt's own dialog lays itself out on a grid; the preview (and the Advanced
// button) go into a new column on its right.
ImagePreview* AttachSidePane(QFileDialog& dialog, QWidget* below = nullptr) {
  auto* pane = new QWidget(&dialog);
  auto* column = new QVBoxLayout(pane);
  column->setContentsMargins(6, 0, 0, 0);
  auto* preview = new ImagePreview(pane);
  column->addWidget(preview);
  if (below != nullptr) {
    // The button arrives without a parent; from here on the pane owns it.
    below->setParent(pane);
    column->addWidget(below);
  }
  // Column numbers start at 0, so columnCount() is the first free one: in a grid of 3 columns and
  // 4 rows the pane goes into column 3 and spans all 4 rows.
  if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
    grid->addWidget(pane, 0, grid->columnCount(), grid->rowCount(), 1);
  }
  // With the preview as context object, the connection ends when the preview is destroyed.
  QObject::connect(&dialog, &QFileDialog::currentChanged, preview,
                   [preview](const QString& path) { preview->ShowFile(path.toStdString()); });
  return preview;
}

void PrepareDialog(QFileDialog& dialog, const char* filters, const std::string& folder) {
  // Has to come before AttachSidePane and CurrentExtension do their work: the grid layout and the
  // name box they look for belong to Qt's own dialog, not to a native one.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setNameFilters(ToNameFilters(filters));
  dialog.selectNameFilter(dialog.nameFilters().value(0));
  if (!folder.empty()) dialog.setDirectory(QString::fromStdString(folder));
}

}  // namespace

TOpenImageDialog::TOpenImageDialog(QWidget* parent, const std::string& initialFolder) : QFileDialog(parent) {
  setObjectName("OpenImageDialog");
  setAcceptMode(QFileDialog::AcceptOpen);
  setFileMode(QFileDialog::ExistingFile);
  PrepareDialog(*this, kOpenDialogFilters, initialFolder);
  preview_ = AttachSidePane(*this);
}

std::string TOpenImageDialog::ChosenFile() const { return selectedFiles().value(0).toStdString(); }

// Keeps a reference to `params`, so the caller's record must outlive the dialog.
TSaveImageDialog::TSaveImageDialog(QWidget* parent, const SaveRequest& request, TIOParamsVals& params)
    : QFileDialog(parent), params_(params) {
  setObjectName("SaveImageDialog");
  setAcceptMode(QFileDialog::AcceptSave);
  setFileMode(QFileDialog::AnyFile);
  // ChosenFile may still add an extension after the dialog closes, so Qt would ask about the wrong
  // name. ImageDocument::SaveImageAs asks about the final one.
  setOption(QFileDialog::DontConfirmOverwrite);
  PrepareDialog(*this, kSaveDialogFilters, request.folder);
  if (!request.fileName.empty()) selectFile(QString::fromStdString(request.fileName));
  advanced_ = new QPushButton("Advanced...");
  advanced_->setObjectName("btnAdvanced");
  preview_ = AttachSidePane(*this, advanced_);
  // The proposed file is selected without a change of the current file, so
  // the pane is told about it here.
  if (!request.fileName.empty()) preview_->ShowFile(WithTrailingSlash(request.folder) + request.fileName);
  connect(advanced_, &QPushButton::clicked, this, &TSaveImageDialog::EditFormatOptions);
}

std::string TSaveImageDialog::ChosenFile() const {
  return WithDefaultExtension(selectedFiles().value(0), FilterExtension(selectedNameFilter())).toStdString();
}

std::string TSaveImageDialog::CurrentExtension() const {
  // "fileNameEdit" is the name Qt gives its own edit box. Should it not be found, the filter's
  // extension is used. A typed "cat.JPG" gives "jpg".
  const auto* nameBox = findChild<QLineEdit*>("fileNameEdit");
  const QString typed = nameBox != nullptr ? QFileInfo(nameBox->text()).suffix() : QString();
  return (typed.isEmpty() ? FilterExtension(selectedNameFilter()) : typed).toLower().toStdString();
}

void TSaveImageDialog::EditFormatOptions() {
  FormatOptionsDialog options(this, params_, CurrentExtension());
  if (options.exec() == QDialog::Accepted) params_ = options.Params();
}

}  // namespace vorn
