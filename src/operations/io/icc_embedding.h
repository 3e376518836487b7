// Which colour profile a writer embeds: only with EmbedICCProfile on, and
// only an RGB profile, the one kind that describes the colour pixels the
// writers store. Pure functions.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "operations/io/io_params.h"

namespace vorn {

// Whether the profile's header says its device colours are RGB.
inline bool IsRgbIccProfile(const std::vector<std::uint8_t>& profile) {
  constexpr std::size_t kHeaderSize = 128;
  constexpr std::size_t kColourSpaceOffset = 16;
  return profile.size() >= kHeaderSize && std::memcmp(&profile[kColourSpaceOffset], "RGB ", 4) == 0;
}

// The profile a colour (RGB or RGBA) output should carry; null for none.
inline const std::vector<std::uint8_t>* ProfileToEmbed(const TIOParamsVals& params) {
  return params.EmbedICCProfile && IsRgbIccProfile(params.ICCProfile) ? &params.ICCProfile : nullptr;
}

}  // namespace vorn
