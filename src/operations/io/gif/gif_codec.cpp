// GIF (.gif): giflib reads and writes; the codec reads the first frame.
#include <vector>

#include "operations/io/codec_registry.h"
#include "operations/io/gif/gif_parts.h"

namespace vorn {

// Entry i is the picture row that the i-th stored line belongs to; reader and writer both place
// lines by it.
std::vector<int> GifRowOrder(int height, bool interlaced) {
  std::vector<int> order;
  order.reserve(static_cast<std::size_t>(height > 0 ? height : 0));
  if (!interlaced) {
    for (int y = 0; y < height; ++y) order.push_back(y);
    return order;
  }
  constexpr int kStart[] = {0, 4, 2, 1};
  constexpr int kStep[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass) {
    // Height 10 gives 0 8, then 4, then 2 6, then 1 3 5 7 9: each row once.
    for (int y = kStart[pass]; y < height; y += kStep[pass]) order.push_back(y);
  }
  return order;
}

void RegisterGifCodec(IOCodecRegistry& registry) { registry.Add({IOFileType::ioGIF, {".gif"}, ReadGif, WriteGif}); }

}  // namespace vorn
