// The main window's ways of opening and saving the image document, the
// recent-files menu, and undo and redo.
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <stdexcept>

#include "shell/config_store.h"
#include "shell/gui/document_prompts.h"
#include "shell/gui/image_document.h"
#include "shell/gui/main_window.h"
#include "shell/ini_file.h"
#include "shell/shell_folders.h"

namespace vorn {

namespace {

constexpr std::string_view kFolderSection = "Folder";
constexpr std::string_view kLoadKey = "load";

std::string FolderOf(const std::string& path) {
  return WithTrailingSlash(QFileInfo(QString::fromStdString(path)).absolutePath().toStdString());
}

bool IsFolder(const std::string& path) { return !path.empty() && QFileInfo(QString::fromStdString(path)).isDir(); }

// The first use's folder: the pictures folder, else the documents folder,
// else home; never one that is not there (the dialog would fall back to the
// process's working folder). Empty when none exists.
std::string FirstOpenFolder() {
  for (const std::string& folder : {GetPicturesFolder(), GetDocumentsFolder(), QDir::homePath().toStdString()}) {
    if (IsFolder(folder)) return folder;
  }
  return {};
}

// The folder the open dialog starts in. A stored folder that has gone since
// (or an empty one) gives way to the first-use folder, which is stored
// instead; nothing is stored while there is no folder at all.
std::string OpenDialogFolder() {
  const std::string fallback = FirstOpenFolder();
  if (fallback.empty()) {
    const std::string stored = IniFile(GetConfigFile()).ReadString(kFolderSection, kLoadKey, "");
    return IsFolder(stored) ? stored : std::string();
  }
  std::string folder = ReadConfigString(kFolderSection, kLoadKey, fallback);
  if (!IsFolder(folder)) {
    folder = fallback;
    WriteConfigString(kFolderSection, kLoadKey, folder);
  }
  return folder;
}

}  // namespace

void TtesulTechVornSpline::SetPrompts(DocumentPrompts& prompts) { document_->SetPrompts(prompts); }

bool TtesulTechVornSpline::LoadAndRecord(const std::string& path, bool addToRecent) {
  if (!document_->LoadImageFile(path)) {
    UpdateStatusLine();
    throw std::runtime_error(document_->LastLoadError().toStdString());
  }
  WriteConfigString(kFolderSection, kLoadKey, FolderOf(path));
  if (addToRecent) AddRecentFile();
  // The Resize page shows the new picture's size at once.
  if (sizeModel_.ShowTargetSize) sizeModel_.ShowTargetSize();
  return true;
}

void TtesulTechVornSpline::OpenWithDialog() {
  Command([this] {
    document_->AskSaveBeforeClosing();
    const std::string folder = OpenDialogFolder();
    const std::string file = document_->Prompts().ChooseOpenFile(folder);
    if (!file.empty()) LoadAndRecord(file, true);
    UpdateStatusLine();
  });
}

void TtesulTechVornSpline::OpenDroppedFiles(const QStringList& files) {
  if (files.isEmpty() || files.first().isEmpty()) return;
  Command([this, first = files.first().toStdString()] {
    document_->AskSaveBeforeClosing();
    LoadAndRecord(first, false);
    UpdateStatusLine();
  });
}

void TtesulTechVornSpline::OpenRecentFile(std::size_t index) {
  if (index >= recentFiles_.Entries().size()) return;
  Command([this, file = recentFiles_.Entries()[index].fileName] {
    document_->AskSaveBeforeClosing();
    LoadAndRecord(file, true);
    UpdateStatusLine();
  });
}

void TtesulTechVornSpline::LoadRecentFiles() {
  recentFiles_.Load();
  QMenu& menu = *menus_.recentFilesSubFile;
  menu.clear();
  menu.setEnabled(!recentFiles_.Entries().empty());
  for (std::size_t i = 0; i < recentFiles_.Entries().size(); ++i) {
    QAction* item = menu.addAction(RecentFileList::Caption(recentFiles_.Entries()[i]));
    // Queued: opening rebuilds this menu, which deletes the item.
    connect(
        item, &QAction::triggered, this, [this, i] { OpenRecentFile(i); }, Qt::QueuedConnection);
  }
}

void TtesulTechVornSpline::AddRecentFile() {
  recentFiles_.Add(document_->FileName());
  LoadRecentFiles();
}

void TtesulTechVornSpline::UndoClick() {
  Command([this] { document_->UndoStep(); });
  Command([this] { RefreshView(); });
}

void TtesulTechVornSpline::RedoClick() {
  Command([this] { document_->RedoStep(); });
  Command([this] { RefreshView(); });
}

}  // namespace vorn
