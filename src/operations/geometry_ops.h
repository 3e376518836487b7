// Mirroring and rotation, in place on `image`; the alpha channel, when
// present, goes through the same geometry (uncovered areas get alpha 0).
// Rotation may change the image's size. `progress` may be empty; when set it
// is called on the caller's thread with non-decreasing values below 100,
// `sender` passed through. Allocation failures throw std::bad_alloc with
// the image unchanged; a non-finite angle throws std::invalid_argument.
#pragma once

#include <cstdint>

#include "engine/bitmap/ie_bitmap.h"

namespace vorn {

enum TFlipDirection : std::uint8_t {
  fdHorizontal = 0,  // left and right exchanged
  fdVertical = 1,    // top and bottom exchanged
};

// Any pixel kind.
void Flip(TIEBitmap& image, TFlipDirection direction);

// Turns the image `angle` degrees counterclockwise as seen on screen
// (negative: clockwise). ieRGB24: whole multiples of 90 are exact quarter
// turns, other angles a bicubic rotation on a canvas grown to hold the
// turned image, the uncovered corners painted `background`. ieBW1: exact for
// 90, -90, 270, 180 and -180, nearest neighbour otherwise, the uncovered
// area white when every component of `background` is non-zero, else black.
// Other kinds and an angle of 0 leave the image unchanged.
void Rotate(TIEBitmap& image, double angle, RgbTriple background, const TIEProgressEvent& progress, void* sender);

}  // namespace vorn
