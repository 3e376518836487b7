// The directory of an icon or cursor file: which pictures it holds, where,
// and how large each really is (read from the picture's own header, since
// directory bytes cannot say 300 and some writers leave them wrong).
// Pure functions on the file's bytes; failures throw IOCodecError.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorn {

struct IconEntry {
  int index = 0;
  std::size_t offset = 0;  // of the picture within the file
  std::size_t size = 0;    // bytes the picture may use
  bool png = false;
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;
  // As the parameters report them: palette and grey pictures have one
  // sample, colour pictures three (alpha not counted).
  int bitsPerSample = 8;
  int samplesPerPixel = 3;
};

struct IconDirectory {
  int count = 0;                   // entries listed
  std::vector<IconEntry> entries;  // those with a readable picture header
};

IconDirectory ReadIconDirectory(const std::vector<std::uint8_t>& file);

// The largest picture; among equally large ones the deepest, then the first.
const IconEntry& ChooseLargestEntry(const IconDirectory& directory);

}  // namespace vorn
