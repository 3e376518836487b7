// ImagePreview: the preview pane of the open and save dialogs: the picture
// of the selected file, scaled to fit, with its size underneath.
//
// The picture is made on a worker thread (MakePreviewPicture), so the
// dialog stays responsive however large the file; one is made at a time.
// A selection made while one is being made waits, and only the latest
// waiting one is made: selections passed over on the way are dropped, and
// a picture that arrives after the selection moved on is thrown away. A file
// without a preview shows "No preview".
//
// Owned by its Qt parent; user-interface thread only. A picture still being
// made when the pane goes is finished by the worker and discarded.
#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "shell/gui/preview_picture.h"

class QLabel;

namespace vorn {

class ImagePreview : public QWidget {
  Q_OBJECT

 public:
  using PreviewMaker = std::function<PreviewPicture(const std::string& fileName, QSize box)>;

  explicit ImagePreview(QWidget* parent = nullptr);

  // Shows `fileName` once its picture is made, or clears the pane at once
  // for an empty name or a folder.
  void ShowFile(const std::string& fileName);
  // The text under the picture: "<width> x <height>", "No preview", or
  // empty while nothing is shown.
  QString Caption() const;
  // Whether a picture is being made or waiting to be.
  bool Busy() const { return working_ || waiting_.has_value(); }
  // Replaces MakePreviewPicture (tests); it runs on the worker thread.
  void SetPreviewMaker(PreviewMaker maker) { maker_ = std::move(maker); }

 signals:
  // A picture (or "No preview") for the latest selection is on show.
  void previewShown();

 private:
  struct Request {
    std::string fileName;
    std::uint64_t generation;
  };

  void StartNext();
  void OnMade(std::uint64_t generation, const PreviewPicture& made);
  void ShowNothing(const QString& caption);

  QLabel* picture_;
  QLabel* caption_;
  PreviewMaker maker_;
  std::uint64_t generation_ = 0;
  bool working_ = false;
  std::optional<Request> waiting_;
};

}  // namespace vorn
