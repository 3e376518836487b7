// Which colour profile a writer embeds: only with EmbedICCProfile on, and
// only an RGB profile, the one kind that describes the colour pixels the
// writers store. Pure functions.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "operations/io/io_params.h"

namespace vorn {

// Whether the profile's header says its device colours are RGB and states
// the profile's own length (a profile cut short or padded is damaged, and
// PNG's library refuses the whole file for it).
inline bool IsRgbIccProfile(const std::vector<std::uint8_t>& profile) {
  constexpr std::size_t kHeaderSize = 128;
  constexpr std::size_t kColourSpaceOffset = 16;
  if (profile.size() < kHeaderSize || std::memcmp(&profile[kColourSpaceOffset], "RGB ", 4) != 0) return false;
  const std::size_t declared = std::size_t{profile[0]} << 24 | std::size_t{profile[1]} << 16 |
                               std::size_t{profile[2]} << 8 | std::size_t{profile[3]};
  return declared == profile.size();
}

// The profile a colour (RGB or RGBA) output should carry; null for none.
inline const std::vector<std::uint8_t>* ProfileToEmbed(const TIOParamsVals& params) {
  return params.EmbedICCProfile && IsRgbIccProfile(params.ICCProfile) ? &params.ICCProfile : nullptr;
}

}  // namespace vorn
