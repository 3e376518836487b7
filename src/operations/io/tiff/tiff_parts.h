// The parts of the TIFF codec (tiff_codec.cpp registers them): the TIFF
// reader, the raw fax reader and the writer, plus the mapping between the
// file's compression tag and the parameters' compression choice. Each part
// follows the codec contract of codec.h.
#pragma once

#include <cstdint>
#include <string>

#include "operations/io/codec.h"
#include "operations/io/tiff/tiff_stream.h"

namespace vorn {

// Every TIFF (stripped or tiled, any photometric libtiff can convert).
void ReadTiffFile(IOReadContext& ctx);
// Headerless CCITT Group 3 data (.fax .g3n .g3f files that are not TIFF).
void ReadRawFax(IOReadContext& ctx);
void WriteTiffFile(IOWriteContext& ctx);

// Whether the extension names a fax file (".fax", ".g3n", ".g3f").
bool IsFaxExtension(const std::string& extension);

IOTIFFCompression CompressionOfTag(std::uint16_t tag, std::uint32_t t4Options);

}  // namespace vorn
