// FolderPanel: the batch window's left panel: "Folders", the drive list
// (the machine's mounted file systems) over the folder tree.
//
// Choosing a drive moves the tree to its mount point; choosing a folder in
// the tree (by the user or by SetFolder) emits folderChanged once. The tree
// lists folders only, read by the file system model off the interface
// thread. User-interface thread only.
#pragma once

#include <QString>
#include <QWidget>

class QComboBox;
class QFileSystemModel;
class QLabel;
class QTreeView;

namespace vorn {

class FolderPanel : public QWidget {
  Q_OBJECT

 public:
  explicit FolderPanel(QWidget* parent = nullptr);

  // Selects `folder` in the tree (and its drive in the list).
  void SetFolder(const QString& folder);
  QString Folder() const { return folder_; }

  QLabel* lblFolders = nullptr;
  QComboBox* driveListBox = nullptr;
  QTreeView* dirListBox = nullptr;

 signals:
  void folderChanged(const QString& folder);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void FillDrives();
  void DriveChosen(int index);
  void SelectDriveOf(const QString& folder);
  void ShowCurrentFolder();

  QFileSystemModel* folders_ = nullptr;
  QString folder_;
  bool scrollPending_ = false;
};

}  // namespace vorn
