// A job's sizes made while its JPEG source decodes: the kernel resampler
// takes the rows as they come, once per size, so a large photo is never
// whole in memory, only the bands of rows the lists read and the resampled
// pictures. Asked once the header is read, it takes the rows only where
// nothing needs the whole decoded picture and every result is the
// resampler's own: each size a shrink with a windowed filter, together no
// larger than the source, no EXIF turn to apply, no colour profile to
// convert. Otherwise the decode fills the picture as usual.
#pragma once

#include <memory>
#include <vector>

#include "engine/kernel/kernel_row_stream.h"
#include "engine/threads/row_pipe.h"
#include "operations/io/jpeg/jpeg_row_reader.h"
#include "resize/files/resize_file_job.h"

namespace vorn {

// One picture per size, each at a fixed address for its stream.
using ShrunkPictures = std::vector<std::unique_ptr<TIEBitmap>>;

class ShrinkWhileDecoding : public JpegRowSink {
 public:
  // outputs[i] receives the picture of rules[i] when the rows are taken.
  ShrinkWhileDecoding(const std::vector<SizeRule>& rules, const ResizeJobSettings& settings, ShrunkPictures& outputs);

  bool Begin(int width, int height, const TIOParamsVals& params) override;
  std::uint8_t* RowTarget() override;
  void Row(const std::uint8_t* pixels) override;

  // Waits for the rows still being resampled; rethrows the resampler's
  // failure. Call once the decode is over.
  void Finish();
  // After Finish: every source row is in and every resampled row made.
  bool Complete() const;
  // The source's size, as the header gave it.
  PixelSize Source() const { return source_; }

 private:
  // The sizes the rules give this source, or none where the rows are
  // better left to the usual decode.
  std::vector<PixelSize> StreamedSizes(const TIOParamsVals& params) const;
  void Push(const std::uint8_t* row);

  const std::vector<SizeRule>& rules_;
  const ResizeJobSettings& settings_;
  ShrunkPictures& outputs_;
  PixelSize source_;
  std::vector<std::unique_ptr<KernelRowStream>> streams_;
  // With two cores or more the rows are resampled on a thread of their
  // own while the next ones decode; the bytes are the same.
  std::unique_ptr<RowPipe> pipe_;
};

}  // namespace vorn
