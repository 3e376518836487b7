// Clickable labels: ClickableLabel acts on a click like a button (the menu
// titles of the main window), LinkLabel is the page command look: blue,
// underlined text with the hand cursor.
//
// Owned by their Qt parent; user-interface thread only. A disabled label
// receives no clicks.
#pragma once

#include <QLabel>

namespace vorn {

class ClickableLabel : public QLabel {
  Q_OBJECT

 public:
  explicit ClickableLabel(const QString& text = {}, QWidget* parent = nullptr);

 signals:
  // The left button was pressed and released over the label.
  void clicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool pressed_ = false;
};

class LinkLabel : public ClickableLabel {
  Q_OBJECT

 public:
  explicit LinkLabel(const QString& text = {}, QWidget* parent = nullptr);

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void ApplyLook();
};

}  // namespace vorn
