// The program's own pictures, drawn with QPainter so they stay sharp at any
// screen scale: caption strip, menu strip, the caption and toolbar glyphs and
// the size grip. Flat shapes in the program's few colours.
//
// Pure drawing; user-interface thread only (QPainter on widgets).
#pragma once

#include <QColor>
#include <QIcon>
#include <QRectF>

class QPainter;

namespace vorn {

namespace art {
inline const QColor kCaptionTop{0x24, 0x35, 0x4a};
inline const QColor kCaptionBottom{0x1b, 0x29, 0x3a};
inline const QColor kAccent{0x2f, 0x7c, 0xe0};
inline const QColor kMenuStrip{0xf2, 0xf4, 0xf7};
inline const QColor kPanelLine{0xd3, 0xd9, 0xe1};
inline const QColor kBar{0xe9, 0xed, 0xf2};
inline const QColor kInk{0x2c, 0x3a, 0x4b};
}  // namespace art

enum class Glyph { Minimize, Maximize, Restore, Close, Home, Open, Save, Undo, Redo };

// A glyph as an icon that draws itself at the size and scale asked for.
// `ink` is the colour of the shapes in normal mode; disabled icons are grey.
QIcon GlyphIcon(Glyph glyph, QColor ink);

void PaintGlyph(QPainter& painter, const QRectF& box, Glyph glyph, QColor ink);
void PaintCaptionStrip(QPainter& painter, const QRectF& box);
void PaintMenuStrip(QPainter& painter, const QRectF& box);
void PaintSizeGrip(QPainter& painter, const QRectF& box);

}  // namespace vorn
