// OpenJPEG plumbing shared by the JPEG 2000 reader and writer: a stream
// over a IOInput or over a growing byte vector, owners for OpenJPEG's
// objects, and a message sink that keeps the library's errors and warnings
// for the aborted flag instead of letting them reach stderr.
//
// The input or vector belongs to the caller and must outlive the stream.
// One thread at a time per object.
#pragma once

#include <openjpeg.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "operations/io/io_input.h"

namespace vorn {

struct OpjStreamDeleter {
  void operator()(opj_stream_t* stream) const { opj_stream_destroy(stream); }
};
struct OpjCodecDeleter {
  void operator()(opj_codec_t* codec) const { opj_destroy_codec(codec); }
};
struct OpjImageDeleter {
  void operator()(opj_image_t* image) const { opj_image_destroy(image); }
};
using OpjStream = std::unique_ptr<opj_stream_t, OpjStreamDeleter>;
using OpjCodec = std::unique_ptr<opj_codec_t, OpjCodecDeleter>;
using OpjImage = std::unique_ptr<opj_image_t, OpjImageDeleter>;

// Reads `input` from its current position to its end.
OpjStream OpenInputStream(IOInput& input);

// Writes into `bytes` (seekable, so the JP2 box lengths can be patched).
struct OpjMemoryOutput {
  std::vector<std::uint8_t> bytes;
  std::size_t position = 0;
};
OpjStream OpenOutputStream(OpjMemoryOutput& output);

// Collects what the codec reports; attach before using the codec.
class OpjMessages {
 public:
  void Attach(opj_codec_t* codec);
  std::string Error(const std::string& fallback) const { return error_.empty() ? fallback : error_; }
  bool HasError() const { return !error_.empty(); }
  const std::vector<std::string>& Warnings() const { return warnings_; }

 private:
  static void OnError(const char* message, void* self);
  static void OnWarning(const char* message, void* self);
  static void OnInfo(const char*, void*) {}

  std::string error_;
  std::vector<std::string> warnings_;
};

}  // namespace vorn
