// TImageProc: the processing component of an image view. Works in place on
// the view's pixel buffer; every operation is synchronous and reports
// progress through OnProgress from the calling thread.
#pragma once

#include <functional>

#include "engine/bitmap/ie_bitmap.h"
#include "engine/resample.h"
#include "operations/geometry_ops.h"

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

  // Colour edits (ieRGB24; Negative also ieBW1). Other kinds stay as they are.
  void ConvertToGray();
  void Negative();
  void HistAutoEqualize();
  void WhiteBalance_AutoWhite();
  void AdjustGainOffset();

  // Unsharp mask (ieRGB24): `intensity` / 10 is the strength, `neighbourhood`
  // the size of the block whose mean is subtracted.
  void Sharpen(int intensity, int neighbourhood);
  // Gaussian blur (ieRGB24, ieGray8); nothing happens unless radius > 0.
  void Blur(double radius);

  void Flip(TFlipDirection direction);
  // Counterclockwise by `angle` degrees; `background` fills the corners a
  // turn by a non-right angle uncovers (the main window passes white).
  // Throws std::invalid_argument for a non-finite angle.
  void Rotate(double angle, RgbTriple background);

 private:
  // Runs `operation` on the image, then tells the view.
  template <typename Operation>
  void Apply(Operation operation) {
    if (image_ == nullptr) return;
    operation(*image_);
    NotifyChanged();
  }
  void NotifyChanged() const {
    if (OnChanged) OnChanged();
  }

  TIEBitmap* image_ = nullptr;
};

}  // namespace vorn
