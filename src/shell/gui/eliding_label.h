// ElidingLabel: a one-line label that can be made narrower than its text
// and then shows it shortened with "…" at the end, instead of cut off or
// drawn under its neighbours. text() stays the whole text.
//
// Owned by its Qt parent; user-interface thread only.
#pragma once

#include <QLabel>

namespace vorn {

class ElidingLabel : public QLabel {
  Q_OBJECT

 public:
  explicit ElidingLabel(const QString& text = {}, QWidget* parent = nullptr);

  QSize minimumSizeHint() const override;
  // What is drawn at the present width.
  QString ShownText() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace vorn
