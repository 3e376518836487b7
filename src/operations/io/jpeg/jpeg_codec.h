// JPEG (.jpg .jpeg .jpe) through libjpeg-turbo: reader in jpeg_reader.cpp,
// writer in jpeg_writer.cpp, marker records in jpeg_metadata.cpp.
#pragma once

#include <cstdio>

#include "operations/io/codec.h"
#include "operations/io/jpeg/jpeg_library.h"

namespace vorn {

// Decode failures, the library's message included, become the aborted flag.
void ReadJpeg(IOReadContext& ctx);
void WriteJpeg(IOWriteContext& ctx);

// The JFIF header's density units: 0 gives only the pixels' aspect ratio
// (no resolution), 1 dots per inch, 2 dots per centimetre.
constexpr int kDensityAspectOnly = 0;
constexpr int kDensityDotsPerInch = 1;
constexpr int kDensityDotsPerCm = 2;

// The library's DCT method for the parameter (reader and writer alike).
J_DCT_METHOD DctMethodOf(IOJPEGDCTMethod method);

}  // namespace vorn
