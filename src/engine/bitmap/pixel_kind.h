// Pixel kinds, storage locations and the progress callback shared by the
// whole engine. Plain data; no state.
#pragma once

#include <cstdint>
#include <functional>

namespace vorn {

enum TIEPixelKind : std::uint8_t {
  ieNoPixels = 0,
  ieBW1 = 1,       // 1 bit, MSB first, set = white
  iePalette8 = 2,  // index into a 256-entry palette
  ieGray8 = 3,     // 0 = black, 255 = white; also every alpha channel
  ieGray16 = 4,
  ieRGB24 = 5,  // blue, green, red
  ie32f = 6,
  ieCMYK = 7,
  ieRGB48 = 8,  // red, green, blue as 16-bit words (v * 257)
};

enum TIELocation : std::uint8_t { ieHeap = 0, ieTempFile = 1, ieTBitmap = 2 };

// Bits of rowAccess; only the temporary-file location honours them.
enum : std::uint8_t { ieRowRead = 1, ieRowWrite = 2, ieRowReadWrite = 3 };

int BitsPerPixel(TIEPixelKind kind);

// Row length in bytes for the given alignment (32 gives the usual 4-byte
// padded rows).
int ComputeRowLen(int width, int bitsPerPixel, int rowAlignBits);

// One palette entry or one 24-bit pixel, in the buffer's byte order.
struct RgbTriple {
  std::uint8_t b = 0;
  std::uint8_t g = 0;
  std::uint8_t r = 0;
  friend bool operator==(const RgbTriple&, const RgbTriple&) = default;
};
static_assert(sizeof(RgbTriple) == 3, "an RgbTriple is stored as one 3-byte pixel");

// Grey level of a colour with the engine's integer weights.
inline int Luminance(int red, int green, int blue) { return (red * 21 + green * 71 + blue * 8) / 100; }

// Called synchronously on the working thread with a non-decreasing
// percentage; it cannot cancel.
using TIEProgressEvent = std::function<void(void* sender, int per)>;

inline void ReportProgress(const TIEProgressEvent& progress, void* sender, int per) {
  if (progress) progress(sender, per);
}

}  // namespace vorn
