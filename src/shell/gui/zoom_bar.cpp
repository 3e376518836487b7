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

// Keys that would change the list's text without producing a character.
bool EditsText(const QKeyEvent& key) {
  return key.key() == Qt::Key_Backspace || key.key() == Qt::Key_Delete || !key.text().isEmpty();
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
  btnZoomPlus = MakeButton("btnZoomPlus", "+");
  btnZoom100 = MakeButton("btnZoom100", ".");
  btnZoomMinus = MakeButton("btnZoomMinus", "-");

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
  connect(btnZoomPlus, &QToolButton::clicked, this, &ZoomBarWidget::btnZoomPlusClick);
  connect(btnZoom100, &QToolButton::clicked, this, &ZoomBarWidget::btnZoom100Click);
  connect(btnZoomMinus, &QToolButton::clicked, this, &ZoomBarWidget::btnZoomMinusClick);
  for (QObject* watched :
       std::initializer_list<QObject*>{cbZoom, cbZoom->lineEdit(), btnZoomPlus, btnZoom100, btnZoomMinus}) {
    watched->installEventFilter(this);
  }
}

QToolButton* ZoomBarWidget::MakeButton(const char* name, const QString& text) {
  auto* button = new QToolButton(this);
  button->setObjectName(name);
  button->setText(text);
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

void ZoomBarWidget::OnTextPasted() {
  selected_ = cbZoom->findText(cbZoom->currentText());
  cbZoomChange();
}

void ZoomBarWidget::WatchKeysOf(QWidget* widget) { widget->installEventFilter(this); }

void ZoomBarWidget::cbZoomKeyPress(const QString& key) {
  if (key == "+") btnZoomPlusClick();
  if (key == "-") btnZoomMinusClick();
  if (key == "*") btnZoom100Click();
}

bool ZoomBarWidget::IsZoomList(const QObject* object) const { return object == cbZoom || object == cbZoom->lineEdit(); }

bool ZoomBarWidget::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  const auto& key = static_cast<const QKeyEvent&>(*event);
  if (key.text().isEmpty()) return IsZoomList(watched) && EditsText(key);
  cbZoomKeyPress(key.text());
  return true;
}

}  // namespace vorn
