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

class EIEJpegException : public IOCodecError {
 public:
  using IOCodecError::IOCodecError;
};

struct JpegErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// Fills `manager` and returns the pointer to store in cinfo.err.
jpeg_error_mgr* InstallJpegErrorManager(JpegErrorManager& manager);

// Destroys a libjpeg object however the codec leaves (normal return,
// EIEJpegException after longjmp, or any other exception).
class JpegDecompressGuard {
 public:
  explicit JpegDecompressGuard(j_decompress_ptr cinfo) : cinfo_(cinfo) {}
  ~JpegDecompressGuard() { jpeg_destroy_decompress(cinfo_); }
  JpegDecompressGuard(const JpegDecompressGuard&) = delete;
  JpegDecompressGuard& operator=(const JpegDecompressGuard&) = delete;

 private:
  j_decompress_ptr cinfo_;
};

class JpegCompressGuard {
 public:
  explicit JpegCompressGuard(j_compress_ptr cinfo) : cinfo_(cinfo) {}
  ~JpegCompressGuard() { jpeg_destroy_compress(cinfo_); }
  JpegCompressGuard(const JpegCompressGuard&) = delete;
  JpegCompressGuard& operator=(const JpegCompressGuard&) = delete;

 private:
  j_compress_ptr cinfo_;
};

}  // namespace vorn
