/*
 * Builds the flat icon buttons of a caption strip and switches a button between its maximise and
 * restore faces.
 */
#include "shell/gui/caption_button.h"

#include <QToolButton>

namespace vorn {

QToolButton* MakeCaptionButton(QWidget* strip, const char* name, const QString& hint, Glyph glyph, int stripHeight) {
  auto* button = new QToolButton(strip);
  button->setObjectName(name);
  button->setToolTip(hint);
  // The button shows only an icon, so assistive tools need the hint as its name.
  button->setAccessibleName(hint);
  button->setAutoRaise(true);
  button->setIcon(GlyphIcon(glyph, Qt::white));
  button->setIconSize(QSize(16, 16));
  button->setFocusPolicy(Qt::NoFocus);
  // Two pixels lower than the strip: a strip of 30 gives a button of 38 by 28.
  button->setFixedSize(kCaptionButtonWidth, stripHeight - 2);
  button->setStyleSheet(
      "QToolButton { border: none; background: transparent; }"
      "QToolButton:hover { background: rgba(255, 255, 255, 40); }");
  return button;
}

void ShowMaximiseState(QToolButton& button, bool maximised) {
  button.setIcon(GlyphIcon(maximised ? Glyph::Restore : Glyph::Maximize, Qt::white));
  button.setToolTip(maximised ? "Restore" : "Maximize");
  button.setAccessibleName(button.toolTip());
}

}  // namespace vorn
