// ThumbnailModel: the pictures of one folder for the batch window's grid.
//
// Filling lists the folder's files whose extension the file layer reads
// (sorted by name) at once, then makes their thumbnails off the interface
// thread, a couple at a time (TaskQueue); each thumbnail arrives on its
// own, and a file that turns out unreadable leaves the list. Changing the
// folder drops the thumbnails still to come. Rows give the file name
// (display), its full path, the thumbnail and the full size with its
// caption ("1600x1200"; empty until known).
//
// User-interface thread only.
#pragma once

#include <QAbstractListModel>
#include <QImage>
#include <QSize>
#include <QString>
#include <vector>

namespace vorn {

class TaskQueue;

class ThumbnailModel : public QAbstractListModel {
  Q_OBJECT

 public:
  enum Role { PathRole = Qt::UserRole + 1, ThumbnailRole, FullSizeRole, SizeCaptionRole, ReadyRole };

  // `boxSide`: the thumbnails' side in device pixels.
  explicit ThumbnailModel(int boxSide, QObject* parent = nullptr);

  void Clear();
  void Fill(const QString& folder);
  const QString& Folder() const { return folder_; }
  // No thumbnail is being made or waiting.
  bool Settled() const;

  QString FilePath(int row) const;
  QSize FullSize(int row) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 signals:
  // Every thumbnail of the current folder has arrived (or its file left).
  void settled();

 private:
  struct Item {
    quint64 id = 0;
    QString path;
    QString name;
    QImage thumbnail;
    QSize fullSize;
    bool ready = false;
  };

  void MakeThumbnail(const Item& item);
  int RowOf(quint64 id) const;

  int boxSide_;
  QString folder_;
  std::vector<Item> items_;
  quint64 nextId_ = 0;
  TaskQueue* queue_;
};

// "WxH" of a full size, e.g. "1600x1200".
QString SizeCaption(QSize size);

}  // namespace vorn
