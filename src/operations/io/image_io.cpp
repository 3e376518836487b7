#include "operations/io/image_io.h"

#include <cstdio>
#include <exception>
#include <stdexcept>

#include "operations/io/codec.h"
#include "operations/io/codec_registry.h"
#include "operations/io/io_input.h"
#include "operations/io/safe_file_writer.h"

namespace vorn {
namespace {

// Runs a codec; any exception it lets out (IOCodecError, bad_alloc, a
// library's own) becomes a failure of the context, never of the caller.
template <typename Context, typename Codec>
void RunCodec(Codec codec, Context& ctx) {
  try {
    codec(ctx);
  } catch (const std::exception& error) {
    ctx.Fail(error.what());
  }
  ctx.Bitmap().FlushRows();
}

}  // namespace

TIEBitmap& TImageIO::Bitmap() const {
  if (bitmap_ == nullptr) throw std::logic_error("TImageIO has no pixel buffer attached");
  return *bitmap_;
}

void TImageIO::Finish(bool aborted, const std::string& reason) {
  aborted_ = aborted;
  abortReason_ = reason;
  ReportProgress(OnProgress, this, 100);
}

void TImageIO::LoadFromFile(const std::string& fileName) {
  TIEBitmap& bitmap = Bitmap();
  IOFileType fileType = IOFileType::ioUnknown;
  const IOReader reader = FindReader(fileName, &fileType);
  if (reader == nullptr) {
    params_.ResetFileInfo();
    Finish(true, "no reader for this file name extension");
    return;
  }
  IOInput input(fileName);
  aborted_ = false;
  params_.ResetFileInfo();
  IOReadContext ctx(fileName, input, bitmap, params_, OnProgress, this, NativePixelFormat);
  RunCodec(reader, ctx);
  ctx.BlackenUnwrittenRows();
  params_.FileName = fileName;
  params_.FileType = fileType;
  if (OnLoaded) OnLoaded();
  Finish(ctx.Failed(), ctx.FailReason());
}

void TImageIO::SaveToFile(const std::string& fileName) {
  TIEBitmap& bitmap = Bitmap();
  const IOWriter writer = FindWriter(fileName);
  if (writer == nullptr) {
    Finish(true, "no writer for this file name extension");
    return;
  }
  SafeFileWriter output(fileName);
  aborted_ = false;
  IOWriteContext ctx(fileName, output.File(), output.TempName(), bitmap, params_, OnProgress, this);
  RunCodec(writer, ctx);
  // A stream error is the disk's fault, not the encoder's: Commit raises it
  // rather than letting the save look like a refused one.
  if (ctx.Failed() && std::ferror(output.File()) == 0) {
    output.Discard();
  } else {
    output.Commit();
  }
  Finish(ctx.Failed(), ctx.FailReason());
}

}  // namespace vorn
