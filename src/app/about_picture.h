// The About window's face: a 399 by 244 picture the program draws itself,
// sharp at any screen scale.
//
// Pure drawing; user-interface thread only.
#pragma once

#include <QSize>

class QPainter;

namespace vorn {

inline constexpr QSize kAboutPictureSize{399, 244};

void PaintAboutPicture(QPainter& painter);

}  // namespace vorn
