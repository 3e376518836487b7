// A job's one size made while its JPEG source decodes: the kernel
// resampler takes the rows as they come, so a large photo is never whole in
// memory, only the band of rows its lists read and the resampled picture.
// Asked once the header is read, it takes the rows only where nothing needs
// the whole decoded picture and the result is the resampler's own: a
// shrink with a windowed filter, no EXIF turn to apply, no colour profile
// to convert. Otherwise the decode fills the picture as usual.
#pragma once

#include <memory>

#include "engine/kernel/kernel_row_stream.h"
#include "engine/threads/row_pipe.h"
#include "operations/io/jpeg/jpeg_row_reader.h"
#include "resize/files/resize_file_job.h"

namespace vorn {

class ShrinkWhileDecoding : public JpegRowSink {
 public:
  // `output` receives the resampled picture when the rows are taken.
  ShrinkWhileDecoding(const SizeRule& rule, const ResizeJobSettings& settings, TIEBitmap& output);

  bool Begin(int width, int height, const TIOParamsVals& params) override;
  std::uint8_t* RowTarget() override;
  void Row(const std::uint8_t* pixels) override;

  // Waits for the rows still being resampled; rethrows the resampler's
  // failure. Call once the decode is over.
  void Finish();
  // After Finish: every source row is in and every resampled row made.
  bool Complete() const { return stream_ && stream_->Complete(); }
  // The source's size, as the header gave it.
  PixelSize Source() const { return source_; }

 private:
  const SizeRule& rule_;
  const ResizeJobSettings& settings_;
  TIEBitmap& output_;
  PixelSize source_;
  std::unique_ptr<KernelRowStream> stream_;
  // With two cores or more the rows are resampled on a thread of their
  // own while the next ones decode; the bytes are the same.
  std::unique_ptr<RowPipe> pipe_;
};

}  // namespace vorn
