// The decoder's input from an open file in large reads. The library's own
// file source reads 4 KB at a time, one system call each: tens of thousands
// for a large photo, a visible share of its decode on a busy machine. The
// end of the file behaves exactly as there: an empty file is an error, one
// cut short a warning with an end marker supplied.
#pragma once

#include <cstdio>
#include <vector>

#include "operations/io/jpeg/jpeg_library.h"

namespace vorn {

// Plain data only: it lives where longjmp may leave it (see the error
// manager's rules). `pub` first, as the library sees it.
struct JpegFileSource {
  jpeg_source_mgr pub;
  std::FILE* file;
  JOCTET* buffer;
  std::size_t size;
  bool startOfFile;
};

// Reads `file` from its current position through `buffer` (kept by the
// caller, alive until the decode ends).
void UseJpegFileSource(j_decompress_ptr cinfo, JpegFileSource& source, std::FILE* file, std::vector<JOCTET>& buffer);

}  // namespace vorn
