// libjpeg error handling for the JPEG reader and writer.
//
// libjpeg reports a fatal error by calling error_exit, which must not
// return; ours longjmps back to the codec, which destroys the library
// object and raises EIEJpegException with the library's message. The codec
// catches it and turns it into the aborted flag. Warnings that mean data
// was lost (the file ends early, a data segment is cut short) are treated
// as errors, so a damaged file keeps only the rows before the damage.
//
// Rules for the code between setjmp and the library calls: every object
// with a destructor is created before setjmp, and no function that calls
// the library holds one, because longjmp skips destructors.
#pragma once

#include <csetjmp>
#include <cstdio>

#include "operations/io/io_error.h"
#include "operations/io/jpeg/jpeg_library.h"

namespace vorn {

class EIEJpegException : public TIOCodecError {
 public:
  using TIOCodecError::TIOCodecError;
};

struct TJpegErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// Fills `manager` and returns the pointer to store in cinfo.err.
jpeg_error_mgr* InstallJpegErrorManager(TJpegErrorManager& manager);

// Destroys a libjpeg object however the codec leaves (normal return,
// EIEJpegException after longjmp, or any other exception).
class TJpegDecompressGuard {
 public:
  explicit TJpegDecompressGuard(j_decompress_ptr cinfo) : cinfo_(cinfo) {}
  ~TJpegDecompressGuard() { jpeg_destroy_decompress(cinfo_); }
  TJpegDecompressGuard(const TJpegDecompressGuard&) = delete;
  TJpegDecompressGuard& operator=(const TJpegDecompressGuard&) = delete;

 private:
  j_decompress_ptr cinfo_;
};

class TJpegCompressGuard {
 public:
  explicit TJpegCompressGuard(j_compress_ptr cinfo) : cinfo_(cinfo) {}
  ~TJpegCompressGuard() { jpeg_destroy_compress(cinfo_); }
  TJpegCompressGuard(const TJpegCompressGuard&) = delete;
  TJpegCompressGuard& operator=(const TJpegCompressGuard&) = delete;

 private:
  j_compress_ptr cinfo_;
};

}  // namespace vorn
