// ImagePreview: the preview pane of the open and save dialogs: the picture
// of the selected file, scaled to fit, with its size underneath.
//
// Reads the file with the program's own reader; a file that cannot be read
// shows "No preview". Owned by its Qt parent; user-interface thread only.
#pragma once

#include <QWidget>
#include <string>

class QLabel;

namespace vorn {

class ImagePreview : public QWidget {
  Q_OBJECT

 public:
  explicit ImagePreview(QWidget* parent = nullptr);

  // Shows `fileName`, or clears the pane for an empty name or a folder.
  void ShowFile(const std::string& fileName);
  // The text under the picture: "<width> x <height>" or "No preview".
  QString Caption() const;

 private:
  void ShowNothing(const QString& caption);

  QLabel* picture_;
  QLabel* caption_;
};

}  // namespace vorn
