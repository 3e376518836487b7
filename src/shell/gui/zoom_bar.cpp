#include "shell/gui/zoom_bar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <algorithm>

namespace vorn {

namespace {

constexpr double kUnreadableZoom = 100.0;
constexpr int kLargestZoom = ZoomBarWidget::kZoomSteps.back();

double ReadZoom(const QString& text) {
  bool number = false;
  const int percent = text.trimmed().toInt(&number);
  if (!number || percent <= 0) return kUnreadableZoom;
  return std::min(percent, kLargestZoom);
}

// A character typed: printable text without Ctrl, Alt or Meta. Tab, Enter,
// Escape and the shortcuts are not characters and pass on.
bool TypesCharacter(const QKeyEvent& key) {
  if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  return !key.text().isEmpty() && key.text().front().isPrint();
}

// Keys that would change the list's text without typing a character.
bool EditsText(const QKeyEvent& key) {
  return key.key() == Qt::Key_Backspace || key.key() == Qt::Key_Delete || key.matches(QKeySequence::Cut) ||
         key.matches(QKeySequence::Undo) || key.matches(QKeySequence::Redo);
}

// The list's own keys that stay its own: the rest (Ctrl+Z, Ctrl+O, ...)
// belong to the window's shortcuts even while the list has focus.
bool ListKeepsShortcut(const QKeyEvent& key) {
  return key.matches(QKeySequence::Paste) || key.matches(QKeySequence::Copy) || key.matches(QKeySequence::SelectAll);
}

}  // namespace

ZoomBarWidget::ZoomBarWidget(QWidget* parent) : QWidget(parent) {
  setObjectName("panZoom");
  labPreviewZoom = new QLabel("Preview zoom:", this);
  labPreviewZoom->setObjectName("labPreviewZoom");
  cbZoom = new QComboBox(this);
  cbZoom->setObjectName("cbZoom");
  cbZoom->setEditable(true);
  cbZoom->setInsertPolicy(QComboBox::NoInsert);
  for (int step : kZoomSteps) cbZoom->addItem(QString::number(step));
  cbZoom->setCurrentIndex(kFullSizeIndex);
  cbZoom->setMinimumContentsLength(5);
  lblPerc = new QLabel("%", this);
  lblPerc->setObjectName("lblPerc");
  // Screen readers would only say "plus", "dot" and "minus".
  btnZoomPlus = MakeButton("btnZoomPlus", "+", "Zoom in");
  btnZoom100 = MakeButton("btnZoom100", ".", "Zoom to 100 %");
  btnZoomMinus = MakeButton("btnZoomMinus", "-", "Zoom out");
  labPreviewZoom->setBuddy(cbZoom);

  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, 3, 8, 3);
  row->setSpacing(6);
  for (QWidget* part :
       std::initializer_list<QWidget*>{labPreviewZoom, cbZoom, lblPerc, btnZoomPlus, btnZoom100, btnZoomMinus}) {
    row->addWidget(part);
  }
  row->addStretch(1);

  connect(cbZoom, &QComboBox::activated, this, [this](int index) {
    selected_ = index;
    cbZoomChange();
  });
  connect(cbZoom->lineEdit(), &QLineEdit::textEdited, this, [this] { OnTextPasted(); });
  // Files dropped here go on to the window, which opens them.
  cbZoom->setAcceptDrops(false);
  cbZoom->lineEdit()->setAcceptDrops(false);
  connect(btnZoomPlus, &QToolButton::clicked, this, &ZoomBarWidget::btnZoomPlusClick);
  connect(btnZoom100, &QToolButton::clicked, this, &ZoomBarWidget::btnZoom100Click);
  connect(btnZoomMinus, &QToolButton::clicked, this, &ZoomBarWidget::btnZoomMinusClick);
  for (QObject* watched :
       std::initializer_list<QObject*>{cbZoom, cbZoom->lineEdit(), btnZoomPlus, btnZoom100, btnZoomMinus}) {
    watched->installEventFilter(this);
  }
}

QToolButton* ZoomBarWidget::MakeButton(const char* name, const QString& text, const QString& meaning) {
  auto* button = new QToolButton(this);
  button->setObjectName(name);
  button->setText(text);
  button->setToolTip(meaning);
  button->setAccessibleName(meaning);
  button->setAutoRaise(true);
  button->setFixedSize(26, 24);
  return button;
}

void ZoomBarWidget::cbZoomChange() {
  zoom_ = ReadZoom(cbZoom->currentText());
  emit zoomChanged(zoom_);
}

void ZoomBarWidget::Select(int index) {
  selected_ = index;
  cbZoom->setCurrentIndex(index);
  cbZoom->setEditText(cbZoom->itemText(index));
  cbZoomChange();
}

void ZoomBarWidget::btnZoomPlusClick() {
  if (selected_ < cbZoom->count() - 1) Select(selected_ + 1);
}

void ZoomBarWidget::btnZoomMinusClick() {
  if (selected_ > 0) Select(selected_ - 1);
}

void ZoomBarWidget::btnZoom100Click() { Select(cbZoom->findText("100")); }

// The field then shows the zoom applied, so a pasted "150150" does not stay
// there while the view is at 3000 %.
void ZoomBarWidget::OnTextPasted() {
  selected_ = cbZoom->findText(cbZoom->currentText());
  cbZoomChange();
  const QString applied = QString::number(zoom_);
  if (cbZoom->currentText() != applied) cbZoom->setEditText(applied);
}

void ZoomBarWidget::WatchKeysOf(QWidget* widget) { widget->installEventFilter(this); }

void ZoomBarWidget::cbZoomKeyPress(const QString& key) {
  if (key == "+") btnZoomPlusClick();
  if (key == "-") btnZoomMinusClick();
  if (key == "*") btnZoom100Click();
}

bool ZoomBarWidget::IsZoomList(const QObject* object) const { return object == cbZoom || object == cbZoom->lineEdit(); }

bool ZoomBarWidget::eventFilter(QObject* watched, QEvent* event) {
  const bool keyPress = event->type() == QEvent::KeyPress;
  const bool shortcutOverride = event->type() == QEvent::ShortcutOverride;
  if (!keyPress && !shortcutOverride) return QWidget::eventFilter(watched, event);
  const auto& key = static_cast<const QKeyEvent&>(*event);
  // Left unaccepted, the override lets the window's shortcut fire.
  if (shortcutOverride) return IsZoomList(watched) && !ListKeepsShortcut(key) && !TypesCharacter(key);
  if (TypesCharacter(key)) {
    cbZoomKeyPress(key.text());
    return true;
  }
  return IsZoomList(watched) && EditsText(key);
}

}  // namespace vorn
