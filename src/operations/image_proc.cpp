/*
 * Forwards each edit to the free function of the same name, with OnProgress and this component as
 * sender where progress is reported. In-place edits run through Apply, which notifies the view
 * whenever the operation returns, even if the pixels stayed as they were; an exception skips the
 * notice.
 */
#include "operations/image_proc.h"

#include "operations/colour_ops.h"
#include "operations/neighbourhood_filters.h"

namespace vorn {

void TImageProc::Resample(int width, int height, TResampleFilter filter) {
  if (image_ == nullptr || image_->Width() == 0 || image_->Height() == 0) return;
  TIEBitmap destination;
  // The result is built in a separate bitmap and assigned only if the resampling reports success;
  // the notice goes out either way.
  if (vorn::ResampleInto(*image_, destination, width, height, filter, OnProgress, this)) image_->Assign(destination);
  NotifyChanged();
}

// Sends no change notice, because the attached image is only the source.
void TImageProc::ResampleInto(TIEBitmap& destination, int width, int height, TResampleFilter filter) {
  if (image_ == nullptr) return;
  vorn::ResampleInto(*image_, destination, width, height, filter, OnProgress, this);
}

void TImageProc::ConvertToGray() {
  // The vorn:: prefix is needed: inside the class the plain name finds the member function.
  Apply([this](TIEBitmap& image) { vorn::ConvertToGray(image, OnProgress, this); });
}

void TImageProc::Negative() {
  Apply([this](TIEBitmap& image) { vorn::Negative(image, OnProgress, this); });
}

void TImageProc::HistAutoEqualize() {
  Apply([this](TIEBitmap& image) { vorn::HistAutoEqualize(image, OnProgress, this); });
}

void TImageProc::WhiteBalance_AutoWhite() {
  Apply([this](TIEBitmap& image) { vorn::WhiteBalance_AutoWhite(image, OnProgress, this); });
}

void TImageProc::AdjustGainOffset() {
  Apply([this](TIEBitmap& image) { vorn::AdjustGainOffset(image, OnProgress, this); });
}

void TImageProc::Sharpen(int intensity, int neighbourhood) {
  // Capturing the parameters by reference works because Apply runs the lambda before it returns.
  Apply([&](TIEBitmap& image) { vorn::Sharpen(image, intensity, neighbourhood, OnProgress, this); });
}

void TImageProc::Blur(double radius) {
  Apply([&](TIEBitmap& image) { vorn::Blur(image, radius, OnProgress, this); });
}

void TImageProc::Flip(TFlipDirection direction) {
  Apply([&](TIEBitmap& image) { vorn::Flip(image, direction); });
}

void TImageProc::Rotate(double angle, RgbTriple background) {
  Apply([&](TIEBitmap& image) { vorn::Rotate(image, angle, background, OnProgress, this); });
}

}  // namespace vorn
