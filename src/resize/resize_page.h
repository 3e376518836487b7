// ResizePage: the Resize page's size model in the main window.
//
// The target size lives in the image document as two whole pixel counts;
// the size boxes only show it in the chosen unit and feed it back on a
// commit. This class gives the window its size-model hooks (ShowTargetSize,
// cbMeasureChange, ApplyHeightLock) and wires every commit trigger: the lock
// box, focus leaving the width box or a Sharp, Blur or Rotate box, key
// release in those boxes while the lock is on, and focus leaving the height
// box (seHeightExit). The arithmetic is the Qt-free size model's.
//
// A box's value is the number its text shows, read from the text itself
// (a spin box would revert text it cannot parse; that text reads as 0). While
// the user types in the width box, a key release updates the target and the
// height box but leaves the width box's text alone ("1" must not become
// "1.00" under the fingers); leaving the box rewrites it.
//
// Owned by the window (Qt parent); user-interface thread only.
#pragma once

#include <QObject>

#include "resize/units/size_model.h"

class QAbstractSpinBox;

namespace vorn {

class TtesulTechVornSpline;

class ResizePage : public QObject {
  Q_OBJECT

 public:
  explicit ResizePage(TtesulTechVornSpline& window);

  void cbMeasureChange();
  void ShowTargetSize();
  void ApplyHeightLock(bool locked);
  void cbAspectRatioClick();
  void seHeightExit();

  MeasureUnit Unit() const;
  PictureGeometry Picture() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void InstallHooks();
  void WatchCommitBoxes();
  // The commit of a key release in the width box: the target and the height
  // box, not the width box's own text.
  void CommitWhileTyping();
  bool Commit(bool rewriteBoxes);
  double BoxValue(QAbstractSpinBox& box) const;
  void SetBoxValue(QAbstractSpinBox& box, double value);

  TtesulTechVornSpline& window_;
};

}  // namespace vorn
