// ZoomBarWidget: the zoom bar above the image view: "Preview zoom:", the zoom
// list with its fixed percentages, "%" and the buttons "+", "." and "-".
//
// The zoom is the list's text read as a whole number (100 when it is not
// one); every change is announced by zoomChanged. The keys "+", "-" and "*"
// step, go back and reset the zoom in the list, the three buttons and any
// widget passed to WatchKeysOf; every other character typed there is
// discarded, so the list cannot be edited by typing. Keys that are not
// characters pass on: Tab leaves the list, the arrows pick an entry, and the
// window's shortcuts work while the list has focus. Text pasted into the
// list is applied as read, kept within 1..3000 so that the zoom stays a
// positive percentage the view can scroll, and the list then shows the zoom
// applied. Files dropped on the list go on to the window.
//
// Owned by its Qt parent; user-interface thread only.
#pragma once

#include <QWidget>
#include <array>

class QComboBox;
class QKeyEvent;
class QLabel;
class QToolButton;

namespace vorn {

class ZoomBarWidget : public QWidget {
  Q_OBJECT

 public:
  static constexpr std::array<int, 21> kZoomSteps = {5,   10,  20,  50,  75,   100,  150,  200,  300,  400, 500,
                                                     600, 700, 800, 900, 1000, 1200, 1500, 2000, 2500, 3000};
  static constexpr int kFullSizeIndex = 5;

  explicit ZoomBarWidget(QWidget* parent = nullptr);

  double Zoom() const { return zoom_; }
  // The entry the buttons step from; -1 after a pasted value.
  int SelectedIndex() const { return selected_; }

  void cbZoomChange();
  void btnZoomPlusClick();
  void btnZoomMinusClick();
  void btnZoom100Click();
  void WatchKeysOf(QWidget* widget);

  QLabel* labPreviewZoom;
  QComboBox* cbZoom;
  QLabel* lblPerc;
  QToolButton* btnZoomPlus;
  QToolButton* btnZoom100;
  QToolButton* btnZoomMinus;

 signals:
  void zoomChanged(double percent);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QToolButton* MakeButton(const char* name, const QString& text, const QString& meaning);
  void Select(int index);
  void cbZoomKeyPress(const QString& key);
  void OnTextPasted();
  bool IsZoomList(const QObject* object) const;

  double zoom_ = 100.0;
  int selected_ = kFullSizeIndex;
};

}  // namespace vorn
