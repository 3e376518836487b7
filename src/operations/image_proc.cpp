#include "operations/image_proc.h"

namespace vorn {

void TImageProc::Resample(int width, int height, TResampleFilter filter) {
  if (image_ == nullptr || image_->Width() == 0 || image_->Height() == 0) return;
  TIEBitmap destination;
  if (vorn::ResampleInto(*image_, destination, width, height, filter, OnProgress, this)) image_->Assign(destination);
  NotifyChanged();
}

void TImageProc::ResampleInto(TIEBitmap& destination, int width, int height, TResampleFilter filter) {
  if (image_ == nullptr) return;
  vorn::ResampleInto(*image_, destination, width, height, filter, OnProgress, this);
}

}  // namespace vorn
