// The placeholder picture "no name.jpg": what the main window shows before
// the user opens a file. A 300 by 300 picture the program draws itself.
//
// User-interface thread (it draws with QPainter).
#pragma once

#include <QImage>
#include <string>

namespace vorn {

inline constexpr const char* kPlaceholderFileName = "no name.jpg";
inline constexpr int kPlaceholderSide = 300;

QImage DrawPlaceholderPicture();

// Writes the picture to `path` as a JPEG file. Throws when the file cannot
// be created or written.
void WritePlaceholderPicture(const std::string& path);

}  // namespace vorn
