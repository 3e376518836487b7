#include "resize/batch/folder_panel.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QStorageInfo>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace vorn {
namespace {

// The file systems a user keeps pictures on: no kernel or memory file
// systems, no snap images.
bool IsUserVolume(const QStorageInfo& volume) {
  static const QStringList kSystemTypes{"proc",    "sysfs",       "tmpfs",     "devtmpfs",   "devpts",   "cgroup",
                                        "cgroup2", "overlay",     "squashfs",  "securityfs", "pstore",   "debugfs",
                                        "tracefs", "mqueue",      "hugetlbfs", "fusectl",    "configfs", "bpf",
                                        "autofs",  "binfmt_misc", "ramfs",     "nsfs"};
  if (!volume.isValid() || !volume.isReady()) return false;
  const QString type = QString::fromLatin1(volume.fileSystemType());
  if (kSystemTypes.contains(type)) return volume.rootPath() == "/";
  return !volume.rootPath().startsWith("/snap/") && !volume.rootPath().startsWith("/proc") &&
         !volume.rootPath().startsWith("/sys");
}

}  // namespace

FolderPanel::FolderPanel(QWidget* parent) : QWidget(parent) {
  setObjectName("panFolders");
  lblFolders = new QLabel(QStringLiteral("Folders"), this);
  lblFolders->setObjectName("lblFolders");
  QFont bold = lblFolders->font();
  bold.setBold(true);
  lblFolders->setFont(bold);
  driveListBox = new QComboBox(this);
  driveListBox->setObjectName("driveListBox");
  folders_ = new QFileSystemModel(this);
  folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
  folders_->setRootPath(QDir::rootPath());
  dirListBox = new QTreeView(this);
  dirListBox->setObjectName("dirListBox");
  dirListBox->setModel(folders_);
  dirListBox->setRootIndex(folders_->index(QDir::rootPath()));
  for (int column = 1; column < folders_->columnCount(); ++column) dirListBox->hideColumn(column);
  dirListBox->header()->hide();
  dirListBox->setAnimated(false);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(8, 6, 4, 8);
  column->addWidget(lblFolders);
  column->addWidget(driveListBox);
  column->addWidget(dirListBox, 1);

  // The tree reads folders as it needs them, and its rows arrive in
  // batches: the chosen folder is brought into view again as rows come,
  // until the user takes over.
  const auto showLater = [this] {
    if (scrollPending_) QTimer::singleShot(0, this, &FolderPanel::ShowCurrentFolder);
  };
  connect(folders_, &QFileSystemModel::rowsInserted, this, showLater);
  connect(folders_, &QFileSystemModel::layoutChanged, this, showLater);
  connect(folders_, &QFileSystemModel::directoryLoaded, this, showLater);
  dirListBox->viewport()->installEventFilter(this);
  FillDrives();
  connect(driveListBox, &QComboBox::activated, this, &FolderPanel::DriveChosen);
  connect(dirListBox->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
    const QString path = folders_->filePath(current);
    if (path.isEmpty() || path == folder_) return;
    folder_ = path;
    SelectDriveOf(path);
    emit folderChanged(path);
  });
}

bool FolderPanel::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::Wheel) scrollPending_ = false;
  return QWidget::eventFilter(watched, event);
}

void FolderPanel::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A hidden tree does not scroll: the folder chosen before the window
  // showed is brought into view now.
  // After the layout has given the tree its size.
  QTimer::singleShot(0, this, &FolderPanel::ShowCurrentFolder);
}

void FolderPanel::ShowCurrentFolder() {
  const QModelIndex current = dirListBox->currentIndex();
  if (current.isValid()) dirListBox->scrollTo(current, QAbstractItemView::PositionAtCenter);
}

void FolderPanel::FillDrives() {
  driveListBox->clear();
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    if (!IsUserVolume(volume)) continue;
    const QString name = volume.displayName() == volume.rootPath()
                             ? volume.rootPath()
                             : QStringLiteral("%1 (%2)").arg(volume.rootPath(), volume.displayName());
    driveListBox->addItem(name, volume.rootPath());
  }
}

void FolderPanel::DriveChosen(int index) {
  const QString root = driveListBox->itemData(index).toString();
  if (!root.isEmpty()) SetFolder(root);
}

void FolderPanel::SelectDriveOf(const QString& folder) {
  // The longest mount point that holds the folder.
  int best = -1;
  int bestLength = -1;
  for (int i = 0; i < driveListBox->count(); ++i) {
    const QString root = driveListBox->itemData(i).toString();
    const bool holds = folder == root || folder.startsWith(root.endsWith('/') ? root : root + '/');
    if (holds && root.size() > bestLength) {
      best = i;
      bestLength = static_cast<int>(root.size());
    }
  }
  if (best >= 0) driveListBox->setCurrentIndex(best);
}

void FolderPanel::SetFolder(const QString& folder) {
  const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
  const QModelIndex index = folders_->index(clean);
  if (!index.isValid()) return;
  scrollPending_ = true;
  dirListBox->setCurrentIndex(index);
  ShowCurrentFolder();
  if (clean != folder_) {
    // Not through the tree (the folder was not loaded yet, or the tree
    // already stood on it): the change is still the user's folder.
    folder_ = clean;
    SelectDriveOf(clean);
    emit folderChanged(clean);
  }
}

}  // namespace vorn
