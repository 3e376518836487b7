// The resolution of a JP2 file: the "res " box inside the "jp2h" header box,
// holding a capture ("resc") and/or display ("resd") resolution in grid
// points per metre. OpenJPEG neither reads nor writes it, so the codec
// does it here. Pure functions; every length is checked against the data.
#pragma once

#include <cstdint>
#include <vector>

#include "operations/io/io_input.h"

namespace vorn {

struct Jp2Resolution {
  int dpiX = 0;
  int dpiY = 0;
};

// The capture resolution, else the display resolution, of the JP2 file in
// `input` (read from position 0; the position is left anywhere); false when
// the file has neither.
bool ReadJp2Resolution(IOInput& input, Jp2Resolution& resolution);

// Appends a capture resolution box to the header box of the JP2 file held
// in `file`; false (file untouched) when it has no header box.
bool AddJp2Resolution(std::vector<std::uint8_t>& file, const Jp2Resolution& resolution);

}  // namespace vorn
