// The codec contract: what a format's reader and writer get from TImageIO
// and what they must do with it.
//
// A codec is one folder under operations/io (bmp/, jpeg/, ...) that holds
// one format's reader and/or writer and a registration function, for
// example
//
//   void RegisterPnmCodec(IOCodecRegistry& registry) {
//     registry.Add({IOFileType::ioPXM, {".pxm", ".ppm", ".pgm", ".pbm"}, ReadPnm, WritePnm});
//   }
//
// called from codec_list.cpp (one line per format); a codec whose libraries
// are heavy is a module loaded on first use instead (codec_module.h).
// Extensions are lower case with their dot; a codec without a reader (or
// writer) passes nullptr.
//
// Reader, `void Read(IOReadContext& ctx)`:
// - ctx.Input() is the file, opened and positioned at 0; ctx.FileName() is
//   its path, for libraries that insist on opening by name.
// - ctx.Params() has had its file information reset; the reader fills what
//   it learns: Width/Height, BitsPerSample, SamplesPerPixel, DpiX/DpiY
//   (leave 300 when the file has no resolution), format options.
//   TImageIO sets FileName and FileType itself.
// - The image goes into ctx.Bitmap(), which must be allocated through
//   ctx.AllocateImage() at the size the file announces, as ieRGB24 (colour,
//   grey, palette, CMYK, 16-bit: all converted) or ieBW1 (bilevel). An
//   alpha channel in the file goes to Bitmap().Alpha(). Until AllocateImage
//   is called the caller's buffer is untouched.
// - Progress: ctx.ReportRows(done, total) as rows are decoded.
// - Failure (corrupt, truncated, unsupported variant): call ctx.Fail(reason)
//   and return, or throw IOCodecError; either sets the aborted flag, and the
//   rows decoded so far stay in the buffer at the announced size (the rest
//   are black, as AllocateImage left them, or as TImageIO blackens them
//   after a reader that allocated with AllocateImageInOrder). Other
//   exceptions (bad_alloc)
//   are caught the same way. Never read outside the file's data: check every
//   length and offset against ctx.Input().Size() in 64-bit arithmetic, and
//   read an uncompressed file that claims more data than it holds as
//   truncated.
//
// Writer, `void Write(IOWriteContext& ctx)`:
// - ctx.Output() is a new, empty temporary file in the target's folder;
//   ctx.OutputName() is its path (for libraries that open by name),
//   ctx.FileName() the name the user asked for (its extension may choose a
//   variant, e.g. ".pgm" against ".ppm").
// - ctx.Bitmap() is the image to write, of any kind; convert a copy where
//   the format needs another depth. ctx.Params() gives the options.
// - Progress and failure as for readers. On failure the temporary file is
//   deleted and the target is left as it was; on success TImageIO renames
//   it over the target. A stdio write error found by TImageIO after the
//   writer returns is raised as EIOFileError (Write).
//
// Both run synchronously on the caller's thread.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/bitmap/ie_bitmap.h"
#include "operations/io/io_input.h"
#include "operations/io/io_params.h"

namespace vorn {

// What reader and writer contexts share: the buffer, the parameters,
// progress by rows and the failure report.
class IOCodecContext {
 public:
  IOCodecContext(const std::string& fileName, TIEBitmap& bitmap, TIOParamsVals& params,
                 const TIEProgressEvent& progress, void* sender)
      : fileName_(fileName), bitmap_(bitmap), params_(params), progress_(progress), sender_(sender) {}
  IOCodecContext(const IOCodecContext&) = delete;
  IOCodecContext& operator=(const IOCodecContext&) = delete;

  const std::string& FileName() const { return fileName_; }
  TIEBitmap& Bitmap() { return bitmap_; }
  TIOParamsVals& Params() { return params_; }

  // Reports done * 100 / total when that percentage went up.
  void ReportRows(std::int64_t done, std::int64_t total);

  // Marks the load or save as aborted; the first reason is kept.
  void Fail(const std::string& reason);
  bool Failed() const { return failed_; }
  const std::string& FailReason() const { return failReason_; }

 private:
  const std::string& fileName_;
  TIEBitmap& bitmap_;
  TIOParamsVals& params_;
  const TIEProgressEvent& progress_;
  void* sender_;
  int lastPercent_ = -1;
  bool failed_ = false;
  std::string failReason_;
};

// The order in which a reader writes the rows of its picture.
enum class IORowOrder { topDown, bottomUp };

class IOReadContext : public IOCodecContext {
 public:
  IOReadContext(const std::string& fileName, IOInput& input, TIEBitmap& bitmap, TIOParamsVals& params,
                const TIEProgressEvent& progress, void* sender, bool nativePixelFormat)
      : IOCodecContext(fileName, bitmap, params, progress, sender),
        input_(input),
        nativePixelFormat_(nativePixelFormat) {}

  IOInput& Input() { return input_; }
  // Off in this program: readers deliver ieRGB24 or ieBW1.
  bool NativePixelFormat() const { return nativePixelFormat_; }

  // Replaces the buffer with a black image of the announced size and kind
  // (alpha dropped) and records the size in the parameters. Throws
  // IOCodecError, before touching the buffer, for sizes that are not
  // positive, exceed kMaxImagePixels or could not come from a file this
  // small (kMaxPixelsPerFileByte).
  void AllocateImage(int width, int height, TIEPixelKind kind);
  // The same for uncompressed pixel data, `bytesPerRow` for each of the
  // `height` rows, starting at the input's current position. A file holding
  // less is read as truncated, but one claiming far more than it holds (a
  // few bytes announcing gigabytes) is refused before anything is allocated.
  void AllocateUncompressedImage(int width, int height, TIEPixelKind kind, std::int64_t bytesPerRow);
  // AllocateImage's size checks alone, for a reader that hands its rows on
  // instead of filling the buffer: throws IOCodecError as it would.
  void CheckAnnouncedSize(int width, int height) const;

  // AllocateImage for a reader that writes every pixel of every row itself,
  // one row after the other in `order`, and reports each with RowsWritten.
  // The buffer is not blackened first: on a large picture the first touch
  // of every page costs more than the decode. The row padding is cleared as
  // rows are reported, and BlackenUnwrittenRows (called by TImageIO once
  // the reader returns) blackens the rows a failed decode never reached, so
  // the picture is exactly what AllocateImage would have given.
  void AllocateImageInOrder(int width, int height, TIEPixelKind kind, IORowOrder order);
  // The first `count` rows in the allocation's order hold their final
  // pixels.
  void RowsWritten(int count);
  void BlackenUnwrittenRows();

 private:
  // The size checks, the allocation and the parameters, without touching
  // the pixels.
  void AllocateBuffer(int width, int height, TIEPixelKind kind);
  // Row index of the `position`th row in the allocation's order.
  int RowAtPosition(int position) const;

  IOInput& input_;
  bool nativePixelFormat_;
  // After AllocateImageInOrder: the rows the reader is to write (0 when
  // none are owed) and how many it has reported.
  IORowOrder order_ = IORowOrder::topDown;
  int rowsPromised_ = 0;
  int rowsWritten_ = 0;
};

class IOWriteContext : public IOCodecContext {
 public:
  IOWriteContext(const std::string& fileName, std::FILE* output, const std::string& outputName, TIEBitmap& bitmap,
                 TIOParamsVals& params, const TIEProgressEvent& progress, void* sender)
      : IOCodecContext(fileName, bitmap, params, progress, sender), output_(output), outputName_(outputName) {}

  std::FILE* Output() { return output_; }
  const std::string& OutputName() const { return outputName_; }
  // fwrite of the whole block; false (and Fail) on a short write.
  bool Write(const void* data, std::size_t length);

 private:
  std::FILE* output_;
  const std::string& outputName_;
};

// A file announcing more pixels than this is refused rather than allocated:
// a few hostile bytes must not make the program create a terabyte buffer.
// 2^30 pixels is a 32768 x 32768 picture, far beyond any camera.
inline constexpr std::int64_t kMaxImagePixels = std::int64_t{1} << 30;
// Compressed data has a limit too: no codec here packs more than a few
// thousand pixels into one byte (deflate tops out near 1032:1, i.e. about
// 8300 one-bit pixels), so a file announcing more pixels than
// kMaxPixelsPerFileByte per byte of its size is a decompression bomb. Any
// file may announce up to kFreePixels.
inline constexpr std::int64_t kMaxPixelsPerFileByte = 16384;
inline constexpr std::int64_t kFreePixels = std::int64_t{1} << 24;
// How much more than its size a truncated uncompressed file may announce:
// a file cut in half still shows its top half, a 100-byte file announcing
// a gigabyte is refused.
inline constexpr std::int64_t kTruncatedSlackBytes = std::int64_t{64} << 20;

using IOReader = void (*)(IOReadContext& ctx);
using IOWriter = void (*)(IOWriteContext& ctx);

struct IOCodec {
  IOFileType fileType = IOFileType::ioUnknown;
  std::vector<std::string> extensions;  // lower case, with the dot
  IOReader reader = nullptr;
  IOWriter writer = nullptr;
  // The codec module holding the codec (codec_module.h); nullptr when it is
  // built into the program.
  const char* module = nullptr;
};

}  // namespace vorn
