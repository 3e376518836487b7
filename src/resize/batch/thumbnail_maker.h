// MakeThumbnail: the small picture of a file for the batch window's grid,
// made by the program's own readers and resampler, on any thread.
//
// A JPEG is decoded at a reduced scale by its decoder (the thumbnail is
// never saved), so a 12-megapixel photo costs an eighth of its decode; any
// other file is read whole. The picture then shrinks to fit the box with
// the area filter. A file that cannot be read, or decodes only in part,
// gives no thumbnail: the grid leaves it out.
#pragma once

#include <QImage>
#include <QSize>
#include <string>

namespace vorn {

struct Thumbnail {
  bool readable = false;
  QImage picture;  // fits the box, alpha kept
  QSize fullSize;  // the picture's size in the file
};

Thumbnail MakeThumbnail(const std::string& fileName, int boxSide);

}  // namespace vorn
