/*
 * Feeds libjpeg from a stdio stream through callbacks that UseJpegFileSource installs, refilling
 * one large caller-owned buffer whenever the library runs out of bytes.
 */
#include "operations/io/jpeg/jpeg_file_source.h"

// clang-format off
#include <jerror.h>
// clang-format on

namespace vorn {
namespace {

constexpr std::size_t kReadBytes = 256 * 1024;

// The cast holds because `pub` is the first member of JpegFileSource.
JpegFileSource& SourceOf(j_decompress_ptr cinfo) { return *reinterpret_cast<JpegFileSource*>(cinfo->src); }

void InitSource(j_decompress_ptr cinfo) { SourceOf(cinfo).startOfFile = true; }

boolean FillInputBuffer(j_decompress_ptr cinfo) {
  JpegFileSource& source = SourceOf(cinfo);
  std::size_t bytes = std::fread(source.buffer, 1, source.size, source.file);
  if (bytes == 0) {
    if (source.startOfFile) ERREXIT(cinfo, JERR_INPUT_EMPTY);
    // If the error manager lets this warning return, the end marker below lets decoding finish.
    WARNMS(cinfo, JWRN_JPEG_EOF);
    source.buffer[0] = 0xFF;
    source.buffer[1] = JPEG_EOI;
    bytes = 2;
  }
  source.pub.next_input_byte = source.buffer;
  source.pub.bytes_in_buffer = bytes;
  source.startOfFile = false;
  return TRUE;
}

void SkipInputData(j_decompress_ptr cinfo, long count) {
  if (count <= 0) return;
  jpeg_source_mgr& pub = SourceOf(cinfo).pub;
  // Skipping 1000 bytes with 300 buffered drops those 300, refills, then steps 700 into the new
  // block.
  while (count > static_cast<long>(pub.bytes_in_buffer)) {
    count -= static_cast<long>(pub.bytes_in_buffer);
    FillInputBuffer(cinfo);
  }
  pub.next_input_byte += count;
  pub.bytes_in_buffer -= static_cast<std::size_t>(count);
}

// Nothing to release: the stream and the buffer belong to the caller.
void TermSource(j_decompress_ptr) {}

}  // namespace

// Call after jpeg_create_decompress, which clears cinfo->src. Resizing `buffer` later would leave
// source.buffer dangling.
void UseJpegFileSource(j_decompress_ptr cinfo, JpegFileSource& source, std::FILE* file, std::vector<JOCTET>& buffer) {
  buffer.resize(kReadBytes);
  source.pub.init_source = InitSource;
  source.pub.fill_input_buffer = FillInputBuffer;
  source.pub.skip_input_data = SkipInputData;
  source.pub.resync_to_restart = jpeg_resync_to_restart;
  source.pub.term_source = TermSource;
  // An empty buffer makes the library's first read call FillInputBuffer.
  source.pub.bytes_in_buffer = 0;
  source.pub.next_input_byte = nullptr;
  source.file = file;
  source.buffer = buffer.data();
  source.size = buffer.size();
  source.startOfFile = true;
  cinfo->src = &source.pub;
}

}  // namespace vorn
