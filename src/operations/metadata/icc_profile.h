// Colour profiles (ICC) of pictures: telling what a profile describes, and
// converting pixels from their embedded profile to sRGB with Little CMS.
// Pure functions, safe from any thread (each call makes its own transform).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "engine/bitmap/ie_bitmap.h"

namespace vorn {

class IccError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using IccBytes = std::vector<std::uint8_t>;

// A compact sRGB profile to embed after a conversion; the same bytes in
// every run.
IccBytes SrgbProfile();

// Converts an ieRGB24 picture in place from `profile` to sRGB (perceptual
// intent, which for matrix profiles is the colorimetric mapping; alpha
// untouched). Throws IccError for a profile that cannot be read or is not
// RGB, and leaves the pixels as they were.
void ConvertToSrgb(TIEBitmap& image, const IccBytes& profile);

}  // namespace vorn
