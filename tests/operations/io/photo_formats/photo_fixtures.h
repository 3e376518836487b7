// Files of today's formats that this program does not write (HEIC, deeper
// AVIF, animated WebP), made here with the libraries' own encoders.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/bitmap/ie_bitmap.h"

namespace vorn::test {

// An 8-bit HEIC of `image` (RGB, with its alpha when it has one), carrying
// `exif` (a TIFF block) and `profile` when not empty. False when no HEVC
// encoder is installed.
bool WriteHeic(const std::string& path, TIEBitmap& image, int quality, const std::vector<std::uint8_t>& exif,
               const std::vector<std::uint8_t>& profile);

// A lossless AVIF of `image` at `depth` bits (10 or 12), each 8-bit value
// widened the way the library narrows it back.
bool WriteDeepAvif(const std::string& path, TIEBitmap& image, int depth);

// An animated WebP of `frames` (same size, 100 ms each).
bool WriteAnimatedWebp(const std::string& path, const std::vector<TIEBitmap*>& frames);

}  // namespace vorn::test
