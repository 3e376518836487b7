/*
 * Keeps the size boxes and the document's pixel target in step. ShowTargetSize carries the target
 * to the boxes, while Commit and seHeightExit carry box text through the size model to the target.
 * eventFilter chooses the commit from the box, the event and the lock. Unit, picture size and
 * resolution are read afresh for each conversion, so no copy of them can go stale here.
 */
#include "resize/resize_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <algorithm>

#include "resize/units/box_text.h"
#include "shell/gui/command_guard.h"
#include "shell/gui/image_document.h"
#include "shell/gui/image_view.h"
#include "shell/gui/main_window.h"

namespace vorn {

namespace {

const QColor kHeightLockedColour{192, 192, 192};

// Clamped before narrowing: 70000 becomes 65535, where a bare cast would wrap it to 4464, and -1
// becomes 0 rather than 65535.
std::uint16_t Resolution(int dpi) { return static_cast<std::uint16_t>(std::clamp(dpi, 0, 65535)); }

int Decimals(const QAbstractSpinBox& box) {
  if (const auto* real = qobject_cast<const QDoubleSpinBox*>(&box)) return real->decimals();
  return 0;
}

}  // namespace

ResizePage::ResizePage(TtesulTechVornSpline& window) : QObject(&window), window_(window) {
  setObjectName("ResizePage");
  InstallHooks();
  WatchCommitBoxes();
}

void ResizePage::InstallHooks() {
  SizeModelHooks& hooks = window_.SizeModel();
  // The hooks capture this, so they may be called only while the page exists.
  hooks.ShowTargetSize = [this] { ShowTargetSize(); };
  hooks.cbMeasureChange = [this] { cbMeasureChange(); };
  hooks.ApplyHeightLock = [this](bool locked) { ApplyHeightLock(locked); };
  const MainPages& pages = window_.Pages();
  // clicked comes from the user and not from setChecked, so code that sets the lock box starts no
  // commit.
  connect(pages.cbAspectRatio, &QCheckBox::clicked, this,
          [this] { RunCommand(&window_, [this] { cbAspectRatioClick(); }); });
}

void ResizePage::WatchCommitBoxes() {
  const MainPages& pages = window_.Pages();
  for (QObject* box : std::initializer_list<QObject*>{pages.seWidth, pages.seHeight, pages.sePasses, pages.seFactor,
                                                      pages.sePassesBlur, pages.seRotateValue}) {
    box->installEventFilter(this);
  }
}

MeasureUnit ResizePage::Unit() const {
  const int index = window_.Pages().cbMeasure->currentIndex();
  // The index is cast straight to the enum, so the combo box entries must stand in the enum's
  // order. With nothing selected the index is -1 and the unit falls back to pixels.
  return index >= 0 && index <= 3 ? static_cast<MeasureUnit>(index) : MeasureUnit::Pixels;
}

PictureGeometry ResizePage::Picture() const {
  TImageView& view = window_.Document().View();
  return {view.Bitmap().Width(), view.Bitmap().Height(), Resolution(view.DpiX()), Resolution(view.DpiY())};
}

// Rounds to the box's own decimals: "12,5" in a box with none gives 13.
double ResizePage::BoxValue(QAbstractSpinBox& box) const {
  const auto* edit = box.findChild<QLineEdit*>();
  const QString text = edit != nullptr ? edit->text() : box.text();
  return ParseBoxText(text.toStdString(), Decimals(box));
}

void ResizePage::SetBoxValue(QAbstractSpinBox& box, double value) {
  // The cast is unchecked, so the box passed in must be a QDoubleSpinBox.
  auto& real = static_cast<QDoubleSpinBox&>(box);
  real.setValue(RoundToDecimals(value, real.decimals()));
  // setValue leaves the text alone when the value did not change, even if
  // the user's text said something else.
  if (auto* edit = box.findChild<QLineEdit*>()) {
    edit->setText(QString::fromStdString(FormatBoxValue(value, real.decimals())));
  }
}

void ResizePage::cbMeasureChange() {
  const MainPages& pages = window_.Pages();
  const int decimals = DecimalsForUnit(Unit());
  // The decimals are set before ShowTargetSize, which formats with them; left at 0 after a change
  // to centimetres, 2.54 would show as "3". The target in pixels stays as it is.
  pages.seWidth->setDecimals(decimals);
  pages.seHeight->setDecimals(decimals);
  pages.lblUnitW->setText(pages.cbMeasure->currentText());
  pages.lblUnitH->setText(pages.cbMeasure->currentText());
  ShowTargetSize();
}

void ResizePage::ShowTargetSize() {
  const MainPages& pages = window_.Pages();
  ImageDocument& document = window_.Document();
  const PictureGeometry picture = Picture();
  const BoxValues values = BoxValuesForTarget(Unit(), {document.TargetWidth(), document.TargetHeight()}, picture);
  SetBoxValue(*pages.seWidth, values.width);
  SetBoxValue(*pages.seHeight, values.height);
  ApplyHeightLock(pages.cbAspectRatio->isChecked());
  pages.lblActualSize->setText(QStringLiteral("%1x%2").arg(picture.width).arg(picture.height));
}

void ResizePage::ApplyHeightLock(bool locked) {
  QDoubleSpinBox& height = *window_.Pages().seHeight;
  // Only the text is locked: the arrow buttons stay active.
  if (auto* edit = height.findChild<QLineEdit*>()) edit->setReadOnly(locked);
  QPalette colours = height.palette();
  // The unlocked colour comes from the window, since the box's own palette may still hold the grey
  // of an earlier lock.
  colours.setColor(QPalette::Base, locked ? kHeightLockedColour : window_.palette().color(QPalette::Base));
  height.setPalette(colours);
}

// Returns true only when a target was stored. With rewriteBoxes false, the width box keeps the
// text the user is typing.
bool ResizePage::Commit(bool rewriteBoxes) {
  const MainPages& pages = window_.Pages();
  const bool locked = pages.cbAspectRatio->isChecked();
  const CommitResult result =
      CommitSizeBoxes(Unit(), locked, BoxValue(*pages.seWidth), BoxValue(*pages.seHeight), Picture());
  if (result.outcome == CommitOutcome::HeightCleared) {
    // The box shows 0 from here on, but the document keeps its former target.
    SetBoxValue(*pages.seHeight, 0);
    return false;
  }
  if (result.outcome == CommitOutcome::Unchanged) return false;
  // Stored before the boxes are rewritten, because ShowTargetSize reads the target from the
  // document.
  window_.Document().SetTargetSize(result.target.width, result.target.height);
  ApplyHeightLock(locked);
  if (rewriteBoxes) {
    ShowTargetSize();
  } else {
    const BoxValues values = BoxValuesForTarget(Unit(), result.target, Picture());
    SetBoxValue(*pages.seHeight, values.height);
  }
  return true;
}

void ResizePage::cbAspectRatioClick() { Commit(true); }

void ResizePage::CommitWhileTyping() { Commit(false); }

void ResizePage::seHeightExit() {
  ImageDocument& document = window_.Document();
  // Starts as the present target height and is handed to the size model; it is stored only if
  // CommitHeightBox returns true. The width is passed back unchanged.
  std::int32_t height = document.TargetHeight();
  if (CommitHeightBox(Unit(), BoxValue(*window_.Pages().seHeight), Picture(), height)) {
    document.SetTargetSize(document.TargetWidth(), height);
  }
}

bool ResizePage::eventFilter(QObject* watched, QEvent* event) {
  // Seen before the box's own handling, so its text is still the user's.
  const MainPages& pages = window_.Pages();
  const bool focusOut = event->type() == QEvent::FocusOut;
  const bool keyUp = event->type() == QEvent::KeyRelease;
  // Each path returns false, so the box still gets the event and does its own handling.
  if (!focusOut && !keyUp) return false;
  // The height box commits only when focus leaves it; a key release does nothing, so a half-typed
  // height never reaches the target.
  if (watched == pages.seHeight) {
    if (focusOut) RunCommand(&window_, [this] { seHeightExit(); });
    return false;
  }
  // Leaving one of the other boxes commits with or without the lock, while a key release commits
  // only with the lock on.
  if (focusOut) {
    RunCommand(&window_, [this] { cbAspectRatioClick(); });
  } else if (pages.cbAspectRatio->isChecked()) {
    if (watched == pages.seWidth) {
      RunCommand(&window_, [this] { CommitWhileTyping(); });
    } else {
      // The typing is in a box other than width or height, so both size boxes can be rewritten
      // without disturbing it.
      RunCommand(&window_, [this] { cbAspectRatioClick(); });
    }
  }
  return false;
}

}  // namespace vorn
