// The minimise, maximise and close buttons of a frameless window's caption
// strip: flat, white glyphs, a light hover, never taking the focus.
#pragma once

#include <QString>

#include "shell/gui/window_art.h"

class QToolButton;
class QWidget;

namespace vorn {

inline constexpr int kCaptionButtonWidth = 38;

QToolButton* MakeCaptionButton(QWidget* strip, const char* name, const QString& hint, Glyph glyph, int stripHeight);

// The maximise button's face: restore while maximised.
void ShowMaximiseState(QToolButton& button, bool maximised);

}  // namespace vorn
