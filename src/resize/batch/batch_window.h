// TfrmMultiResize: the batch window. The user picks a folder, selects some
// of its pictures in the thumbnail grid, types one size in pixels (or picks
// a standard size) and a filter, and starts a run that writes every
// selected picture at exactly that size into "resized to WxH" beside them.
//
// Frameless, white, 864 x 635, centred; moved by its caption strip and
// resized by its corner grip. Shown modally with no owner. A run takes the
// window's command lock and runs on thVornMultiResize with its own progress
// window; meanwhile the size, filter, start link and grid are disabled,
// while the folders, "Select All Images" and the window buttons stay in
// use. Closing the window does not end a run: the window stays alive until
// the run's completion has run on it (ReleaseWhenIdle).
//
// User-interface thread only.
#pragma once

#include <QDialog>
#include <QPointer>
#include <functional>
#include <string>

#include "resize/batch/batch_worker.h"

class QComboBox;
class QDoubleSpinBox;
class QFrame;
class QLabel;
class QListView;
class QMenu;
class QToolButton;

namespace vorn {

class CommandLock;
class FolderPanel;
class JobWindow;
class LinkLabel;
class PictureWidget;
class ThumbnailModel;
class WindowDragger;

// Where tests watch or replace what a run shows.
struct BatchWindowSeams {
  std::function<void(const BatchResult& result)> showSummary;  // the end-of-run dialog
  std::function<void(const JobStep& step)> onStep;
  int parallel = 0;  // files at once; 0 for the machine's choice
};

class TfrmMultiResize : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kWidth = 864;
  static constexpr int kHeight = 635;
  static constexpr int kTopBandHeight = 152;
  static constexpr int kCaptionHeight = 33;
  static constexpr int kFolderPanelWidth = 249;

  TfrmMultiResize(const std::string& languageFile, QWidget* owner, CommandLock& lock, BatchWindowSeams seams = {});
  ~TfrmMultiResize() override;

  // After the modal loop: deletes the window now, or once its run has
  // completed.
  void ReleaseWhenIdle();
  bool RunInProgress() const { return running_; }
  const QString& OutputFolder() const { return outputFolder_; }
  ThumbnailModel& Thumbnails() const { return *thumbnails_; }
  // The selected files in grid order.
  QStringList SelectedFiles() const;

  void dirListBoxChange(const QString& folder);
  void lblSelectAllClick();
  void lblUnselectImagesClick();
  void lblStandardSizeClick();
  void N6404801Click(int tag);
  void lblResizeImagesClick();
  void finitoThreadResize(const BatchResult& result);
  void btnExitClick();
  void btnMaximizeClick();
  void btnMinimizeClick();

  QLabel* lblTitle = nullptr;
  QToolButton* btnMinimize = nullptr;
  QToolButton* btnMaximize = nullptr;
  QToolButton* btnExit = nullptr;
  QLabel* lblResizeOptions = nullptr;
  QLabel* labWriteTheNewImageSize = nullptr;
  QLabel* labWidth = nullptr;
  QLabel* labHeight = nullptr;
  QLabel* lblUnitW = nullptr;
  QLabel* lblUnitH = nullptr;
  QDoubleSpinBox* seWidth = nullptr;
  QDoubleSpinBox* seHeight = nullptr;
  LinkLabel* lblStandardSize = nullptr;
  QFrame* bevelStandardSize = nullptr;
  QLabel* labResizeMethod = nullptr;
  QComboBox* cbResizeMethod = nullptr;
  LinkLabel* lblResizeImages = nullptr;
  FolderPanel* folders = nullptr;
  QLabel* lblSelectImages = nullptr;
  QListView* imgBrowser = nullptr;
  QLabel* lblImgOptions = nullptr;
  LinkLabel* lblSelectAll = nullptr;
  LinkLabel* lblUnselectImages = nullptr;
  QMenu* popUpSize = nullptr;
  PictureWidget* imgResize = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void done(int result) override;

 private:
  void BuildTopBand();
  void BuildPanels();
  void BuildSizeMenu();
  void ApplyLanguage(const std::string& languageFile);
  void OpenDocumentsFolder();
  void SetRunControlsEnabled(bool enabled);
  JobWindow* MakeProgressWindow(thVornMultiResize* worker);
  void ShowSummary(const BatchResult& result);

  CommandLock& lock_;
  BatchWindowSeams seams_;
  ThumbnailModel* thumbnails_ = nullptr;
  WindowDragger* dragger_ = nullptr;
  QWidget* caption_ = nullptr;
  QPointer<JobWindow> progressWindow_;
  QString outputFolder_;
  bool running_ = false;
  bool releaseAfterRun_ = false;
};

}  // namespace vorn
