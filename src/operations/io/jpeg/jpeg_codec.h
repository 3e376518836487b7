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

// The library's DCT method for the parameter (reader and writer alike).
J_DCT_METHOD DctMethodOf(IOJPEGDCTMethod method);

}  // namespace vorn
