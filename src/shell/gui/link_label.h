// Clickable labels: ClickableLabel acts on a click like a button (the menu
// titles of the main window), LinkLabel is the page command look: blue,
// underlined text with the hand cursor.
//
// Both work from the keyboard as well: they take focus by Tab or a click,
// show a focus frame while they have it, and act on Enter, Return or Space.
// Screen readers see a ClickableLabel as a button that opens a menu and a
// LinkLabel as a link, named by its text (link_label_accessible.h).
//
// Owned by their Qt parent; user-interface thread only. A disabled label
// receives no clicks and no focus.
#pragma once

#include <QLabel>

namespace vorn {

class ClickableLabel : public QLabel {
  Q_OBJECT

 public:
  explicit ClickableLabel(const QString& text = {}, QWidget* parent = nullptr);

 signals:
  // The left button was pressed and released over the label, or the label
  // had focus when Enter, Return or Space was pressed.
  void clicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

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
