// TImageProc: the processing component of an image view. Works in place on
// the view's pixel buffer; every operation is synchronous and reports
// progress through OnProgress from the calling thread.
#pragma once

#include <functional>

#include "engine/ie_bitmap.h"
#include "engine/resample.h"

namespace vorn {

class TImageProc {
 public:
  TImageProc() = default;
  explicit TImageProc(TIEBitmap* image) : image_(image) {}

  void AttachImage(TIEBitmap* image) { image_ = image; }
  TIEBitmap* Image() const { return image_; }

  // Called after each unit of work (sender is this component).
  TIEProgressEvent OnProgress;
  // Told when an operation changed the image, so the attached view can
  // repaint and report the new size.
  std::function<void()> OnChanged;

  // Resamples the image in place; both sizes negative leaves it unchanged.
  void Resample(int width, int height, TResampleFilter filter);
  // The same computation into `destination`, leaving the image untouched.
  void ResampleInto(TIEBitmap& destination, int width, int height, TResampleFilter filter);

 private:
  void NotifyChanged() const {
    if (OnChanged) OnChanged();
  }

  TIEBitmap* image_ = nullptr;
};

}  // namespace vorn
