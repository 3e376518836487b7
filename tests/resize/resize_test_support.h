// The main window with the Resize page and job installed, a picture loaded,
// and helpers that type into the size boxes the way a user does.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <string>
#include <vector>

#include "engine/bitmap/ie_bitmap.h"
#include "resize/resize_install.h"
#include "resize/resize_job.h"
#include "resize/resize_page.h"
#include "shell/event_log.h"
#include "shell/gui/image_document.h"
#include "shell/gui/image_view.h"
#include "shell/gui_test_support.h"

namespace vorn::test {

// Each test gets its own window from the base fixture, and the helpers reach into that window, so
// they work only after SetUp.
class ResizeWindowTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // Comes after the base set-up because it dereferences window.
    parts = InstallResize(*window);
  }

  const MainPages& Pages() const { return window->Pages(); }
  ImageDocument& Document() { return window->Document(); }

  void Open(const std::string& path) {
    // ASSERT_TRUE returns from Open alone: a failed load skips ShowTargetSize and marks the test
    // failed, but the calling test body carries on.
    ASSERT_TRUE(Document().LoadImageFile(path)) << Document().LastLoadError().toStdString();
    parts.page->ShowTargetSize();
  }

  void SetUnit(MeasureUnit unit) {
    // The unit's enum value serves as the list index, so the order of the combo box entries must
    // match MeasureUnit.
    Pages().cbMeasure->setCurrentIndex(static_cast<int>(unit));
    parts.page->cbMeasureChange();
  }

  void SetLock(bool locked) { Pages().cbAspectRatio->setChecked(locked); }

  static QString Text(QAbstractSpinBox* box) { return box->findChild<QLineEdit*>()->text(); }
  // Writes into the inner line edit rather than calling setValue, so the box has to parse the text
  // itself.
  static void Type(QAbstractSpinBox* box, const QString& text) { box->findChild<QLineEdit*>()->setText(text); }
  static void LeaveBox(QWidget* box) {
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    // sendEvent delivers at once, so the handlers have run on return and the event can live on the
    // stack.
    QApplication::sendEvent(box, &out);
  }
  static void KeyUp(QWidget* box) { QTest::keyRelease(box, Qt::Key_1); }

  PixelSize Target() { return {Document().TargetWidth(), Document().TargetHeight()}; }

  ResizeParts parts;
};

}  // namespace vorn::test
