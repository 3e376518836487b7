// A JPEG decode whose rows go to a consumer as they come instead of into
// the picture: for work that needs only a band of the source at a time
// (shrinking a large photo) and would otherwise hold all of it.
#pragma once

#include <cstdint>
#include <string>

#include "operations/io/codec.h"
#include "operations/io/image_io.h"

namespace vorn {

class JpegRowSink {
 public:
  virtual ~JpegRowSink() = default;
  // The header is read and the parameters are what a load gives (the
  // file's size, resolution, markers, EXIF, colour profile). True takes
  // the rows through Row; false lets the decode fill the picture as usual.
  virtual bool Begin(int width, int height, const TIOParamsVals& params) = 0;
  // Where the next row is to be decoded (width x 3 writable bytes), or
  // null for the reader's own row: a sink that keeps rows saves a copy.
  virtual std::uint8_t* RowTarget() { return nullptr; }
  // The next row, top down: width pixels of blue, green, red, at the
  // RowTarget given for it or elsewhere.
  virtual void Row(const std::uint8_t* pixels) = 0;
};

// ReadJpeg, with the rows handed to `sink` when its Begin says so (the
// context's picture is then left empty); `sink` may be null.
void ReadJpegInto(IOReadContext& ctx, JpegRowSink* sink);

struct JpegRowLoad {
  bool streamed = false;  // the rows went to the sink
  bool failed = false;
  std::string reason;  // the decoder's message when failed
};

// TImageIO::LoadFromFile of a JPEG file into `io` (the same parameters,
// failures and reasons, progress by rows and 100 at the end), except that
// a sink that takes the rows gets every row: those a failed decode never
// reached come black, as they would be in the picture. Raises what
// LoadFromFile raises for a file that cannot be opened. The failure is
// reported here, not by io.Aborted().
JpegRowLoad LoadJpegRows(TImageIO& io, const std::string& fileName, JpegRowSink& sink);

}  // namespace vorn
