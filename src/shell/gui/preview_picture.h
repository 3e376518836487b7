// MakePreviewPicture: the small picture of a file for the file dialogs'
// preview pane, made without holding the whole picture in memory where it
// is large.
//
// A JPEG file is decoded at a reduced scale (an eighth, a quarter or a half
// of its size, the least that still fills the box), so even a 12000 x 9000
// photograph needs a few megabytes. Any other file is read by the program's
// own reader, but only up to kPreviewPixelLimit pixels as its header
// announces them; a larger one, or one of a kind whose size cannot be
// learnt from its header and that is larger than kPreviewFileLimit bytes,
// gets no preview.
//
// A pure function of the file: any thread, no widgets. A file that cannot be
// read gives a result with a null picture.
#pragma once

#include <QImage>
#include <QSize>
#include <cstdint>
#include <string>

namespace vorn {

// About 16 megapixels: 48 MB in the reader's buffer, 64 MB as a QImage.
inline constexpr std::int64_t kPreviewPixelLimit = 16'000'000;
inline constexpr std::int64_t kPreviewFileLimit = 16 * 1024 * 1024;

struct PreviewPicture {
  QImage picture;  // fits the box; null when there is no preview
  QSize fullSize;  // the picture's size in the file, when known
};

PreviewPicture MakePreviewPicture(const std::string& fileName, QSize box);

}  // namespace vorn
