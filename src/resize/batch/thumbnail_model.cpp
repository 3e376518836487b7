/*
 * Keeps a grid's rows in step with thumbnails that are made on other threads. Filling a folder
 * lists its rows first and posts one task for each; the task decodes without touching the model
 * and hands back a closure that fills in or removes the row. Rows are matched by an id that keeps
 * growing across folders, because row numbers shift as unreadable files leave. The settled signal
 * follows the queue running dry, or comes straight from the fill when no file qualified.
 */
#include "resize/batch/thumbnail_model.h"

#include <QCollator>
#include <QDir>
#include <algorithm>

#include "operations/io/codec_registry.h"
#include "resize/batch/thumbnail_maker.h"
#include "shell/jobs/task_queue.h"

namespace vorn {
namespace {

// Two at a time keep both cores busy without starving the interface.
constexpr int kThumbnailsAtOnce = 2;

bool Readable(const QString& path) { return FindReader(path.toStdString()) != nullptr; }

}  // namespace

QString SizeCaption(QSize size) { return QStringLiteral("%1x%2").arg(size.width()).arg(size.height()); }

ThumbnailModel::ThumbnailModel(int boxSide, QObject* parent)
    : QAbstractListModel(parent), boxSide_(boxSide), queue_(new TaskQueue(kThumbnailsAtOnce, this)) {
  connect(queue_, &TaskQueue::drained, this, [this] {
    if (Settled()) emit settled();
  });
}

void ThumbnailModel::Clear() {
  // Waiting tasks go first; a delivery for an old folder would find no row, since ids are not
  // reused.
  queue_->Clear();
  beginResetModel();
  items_.clear();
  folder_.clear();
  endResetModel();
}

void ThumbnailModel::Fill(const QString& folder) {
  Clear();
  folder_ = folder;
  QStringList names = QDir(folder).entryList(QDir::Files | QDir::Readable);
  QCollator collator;
  collator.setNumericMode(true);
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  // Numeric collation puts 2.jpg before 10.jpg.
  std::sort(names.begin(), names.end(), collator);
  beginResetModel();
  for (const QString& name : names) {
    const QString path = QDir(folder).filePath(name);
    if (Readable(path)) items_.push_back(Item{++nextId_, path, name, {}, {}, false});
  }
  endResetModel();
  for (const Item& item : items_) MakeThumbnail(item);
  // With no rows nothing is posted, so the signal cannot wait for the queue to drain.
  if (items_.empty()) emit settled();
}

void ThumbnailModel::MakeThumbnail(const Item& item) {
  // Id, path and side are captured by value, since the item may move or vanish from the vector
  // while the task runs.
  queue_->Post([this, id = item.id, path = item.path.toStdString(), side = boxSide_]() -> TaskQueue::Delivery {
    Thumbnail made = vorn::MakeThumbnail(path, side);
    return [this, id, made = std::move(made)] {
      // Looked up on delivery: if row 0 has left meanwhile, the item posted as row 3 is now row 2.
      const int row = RowOf(id);
      if (row < 0) return;
      if (!made.readable) {
        beginRemoveRows({}, row, row);
        items_.erase(items_.begin() + row);
        endRemoveRows();
        return;
      }
      Item& item = items_[static_cast<std::size_t>(row)];
      item.thumbnail = made.picture;
      item.fullSize = made.fullSize;
      item.ready = true;
      emit dataChanged(index(row), index(row));
    };
  });
}

int ThumbnailModel::RowOf(quint64 id) const {
  const auto found = std::find_if(items_.begin(), items_.end(), [id](const Item& item) { return item.id == id; });
  return found == items_.end() ? -1 : static_cast<int>(found - items_.begin());
}

bool ThumbnailModel::Settled() const { return queue_->Pending() == 0; }

QString ThumbnailModel::FilePath(int row) const {
  return row >= 0 && row < rowCount() ? items_[static_cast<std::size_t>(row)].path : QString();
}

QSize ThumbnailModel::FullSize(int row) const {
  // A row out of range gives an invalid size, and so does one whose thumbnail has not arrived.
  return row >= 0 && row < rowCount() ? items_[static_cast<std::size_t>(row)].fullSize : QSize();
}

int ThumbnailModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(items_.size());
}

QVariant ThumbnailModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const Item& item = items_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: return role == Qt::DisplayRole ? item.name : item.path;
    case PathRole: return item.path;
    case ThumbnailRole: return item.thumbnail;
    case FullSizeRole: return item.fullSize;
    case SizeCaptionRole: return item.ready ? SizeCaption(item.fullSize) : QString();
    case ReadyRole: return item.ready;
    default: return {};
  }
}

}  // namespace vorn
