/*
 * Runs a JPEG decode through a wrapper that notes whether the caller's sink took the rows and how
 * many it got. A std::exception from the decode becomes a failure on the context, and control
 * carries on. The picture and the sink are then completed before the callbacks run.
 */
#include <exception>
#include <vector>

#include "operations/io/io_input.h"
#include "operations/io/jpeg/jpeg_row_reader.h"

namespace vorn {
namespace {

// Counts the rows a sink was given, so that the rest can follow black.
class CountingSink : public JpegRowSink {
 public:
  explicit CountingSink(JpegRowSink& sink) : sink_(sink) {}

  bool Begin(int width, int height, const TIOParamsVals& params) override {
    taken_ = sink_.Begin(width, height, params);
    width_ = width;
    height_ = height;
    return taken_;
  }
  std::uint8_t* RowTarget() override { return sink_.RowTarget(); }
  void Row(const std::uint8_t* pixels) override {
    sink_.Row(pixels);
    // Counted after the sink returns, so a row whose call throws stays uncounted.
    ++rows_;
  }

  bool Taken() const { return taken_; }
  void BlackenUnreachedRows() {
    if (!taken_ || rows_ >= height_) return;
    const std::vector<std::uint8_t> black(static_cast<std::size_t>(width_) * 3, 0);
    while (rows_ < height_) Row(black.data());
  }

 private:
  JpegRowSink& sink_;
  bool taken_ = false;
  int width_ = 0, height_ = 0, rows_ = 0;
};

}  // namespace

JpegRowLoad LoadJpegRows(TImageIO& io, const std::string& fileName, JpegRowSink& sink) {
  TIEBitmap& bitmap = *io.AttachedBitmap();
  TIOParamsVals& params = io.Params();
  // Outside the try, so an exception here reaches the caller before the parameters are reset.
  IOInput input(fileName);
  params.ResetFileInfo();
  IOReadContext ctx(fileName, input, bitmap, params, io.OnProgress, &io, io.NativePixelFormat);
  CountingSink counting(sink);
  try {
    ReadJpegInto(ctx, &counting);
  } catch (const std::exception& error) {
    ctx.Fail(error.what());
  }
  bitmap.FlushRows();
  ctx.BlackenUnwrittenRows();
  counting.BlackenUnreachedRows();
  params.FileName = fileName;
  params.FileType = IOFileType::ioJPEG;
  if (io.OnLoaded) io.OnLoaded();
  ReportProgress(io.OnProgress, &io, 100);
  return JpegRowLoad{counting.Taken(), ctx.Failed(), ctx.FailReason()};
}

}  // namespace vorn
