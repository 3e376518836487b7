// TImageIO: the file reader/writer of an image view.
//
// Reads a file into the attached pixel buffer and writes the buffer to a
// file, choosing the format by the file name's lower-cased extension only.
// Owns its TIOParamsVals: a load fills it, the next save reads it, so a file
// loaded and saved again keeps its resolution and format options.
//
// Ownership: the attached TIEBitmap belongs to the caller and must outlive
// the loads and saves. Threads: one thread at a time; everything runs
// synchronously on the caller's thread.
//
// Failures: a file that cannot be opened, created or written raises
// EIOFileError ("Cannot open file "%s". %s", "Cannot create file "%s". %s",
// "Cannot write file "%s". %s") and leaves the buffer, the parameters and
// the target file untouched. A file that cannot be decoded or encoded, or an
// extension without a reader (load) or writer (save), raises nothing and
// sets Aborted(); a failed decode leaves the rows decoded so far at the
// announced size, a failed or refused save leaves the target as it was.
#pragma once

#include <functional>
#include <string>

#include "engine/bitmap/ie_bitmap.h"
#include "operations/io/io_params.h"

namespace vorn {

class TImageIO {
 public:
  explicit TImageIO(TIEBitmap* bitmap = nullptr) : bitmap_(bitmap) {}

  void AttachBitmap(TIEBitmap* bitmap) { bitmap_ = bitmap; }
  TIEBitmap* AttachedBitmap() const { return bitmap_; }

  void LoadFromFile(const std::string& fileName);
  void SaveToFile(const std::string& fileName);

  TIOParamsVals& Params() { return params_; }
  const TIOParamsVals& Params() const { return params_; }
  bool Aborted() const { return aborted_; }
  // Why the last load or save aborted (the codec library's message), for
  // the log; empty after a success.
  const std::string& AbortReason() const { return abortReason_; }

  // Progress by rows while a load or save works, then 100 at its end, on
  // success and on failure alike (sender is this component).
  TIEProgressEvent OnProgress;
  // Called after every load that reached its codec, so the attached view
  // can take Params().DpiX/DpiY as its resolution and repaint.
  std::function<void()> OnLoaded;

  // Off in this program: readers deliver 24-bit RGB or 1-bit buffers.
  bool NativePixelFormat = false;

 private:
  TIEBitmap& Bitmap() const;
  void Finish(bool aborted, const std::string& reason);

  TIEBitmap* bitmap_;
  TIOParamsVals params_;
  bool aborted_ = false;
  std::string abortReason_;
};

}  // namespace vorn
