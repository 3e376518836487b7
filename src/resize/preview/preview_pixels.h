// PreviewPixels: the filter preview's one copy of the picture, and the
// pixels its nine views show, made off the user-interface thread.
//
// Each filter has a channel: the pixels it last made, what the channel
// knows of the scaled size (the region resampler, or for the few pictures
// it cannot serve, the whole resampled picture), and at most one render in
// flight. A part a view asks for is rendered as it stands first, so that
// it shows as soon as can be; then, unless the view has asked for another
// part meanwhile, once more with half a view around it, so that a short
// pan finds its pixels made. A request while a render is in flight only
// replaces the request that waits, so a fast drag costs one render per
// filter at a time, never a queue of them; the channels render side by
// side on a thread pool of the processor's size.
//
// Pixels: for an ieRGB24 picture and every filter of the preview, the
// window is resampled on its own (RegionResampler) and equals the whole
// Resample at that place. A picture with an alpha channel shows the colour
// Resample gives (fully transparent pixels mid-grey). A 1-bit picture goes
// through a 24-bit grey copy for the kernel filters, which gives the bytes
// of the 1-bit kernel path; its area filters take the 1-bit linear path,
// which has no windows: the channel resamples the whole picture once per
// size and cuts its tiles from that (up to 64 megapixels; a larger one
// leaves those two panels white).
//
// Owned by the preview window; user-interface thread only. The destructor
// waits for the renders in flight (a few milliseconds each).
#pragma once

#include <QThreadPool>
#include <array>
#include <memory>
#include <mutex>
#include <optional>

#include "engine/bitmap/ie_bitmap.h"
#include "engine/resample_region.h"
#include "shell/gui/zoomed_pixels.h"

namespace vorn {

class PreviewPixels : public ZoomedPixels {
  Q_OBJECT

 public:
  // Takes the pixels of `picture` (left empty).
  explicit PreviewPixels(TIEBitmap& picture, QObject* parent = nullptr);
  ~PreviewPixels() override;

  QSize PictureSize() const override { return size_; }
  ZoomedTile Tile(TResampleFilter filter, QSize scaled, QRect area) override;

  // No render in flight or waiting (tests and the bench).
  bool IsIdle() const;
  // Whether the pixels for `area` are at hand.
  bool HasPixelsFor(TResampleFilter filter, QSize scaled, QRect area) const;
  // Renders started since the preview opened.
  int RendersStarted() const { return rendersStarted_; }

  // How a channel makes its pixels for a scaled size (shared with the
  // renders, read-only once made), and the pictures the renders read.
  struct Scale;
  struct Sources;

 private:
  struct Request {
    QSize scaled;
    QRect area;
    bool withMargin = false;
  };
  struct Channel {
    std::shared_ptr<const Scale> scale;
    QSize tileScaled;
    ZoomedTile tile;
    bool busy = false;
    std::optional<Request> waiting;
    QSize failedScaled;  // a size whose pixels could not be made
  };
  struct Rendered;

  bool Covers(const Channel& channel, const Request& request) const;
  void Start(TResampleFilter filter, const Request& request);
  void Finish(TResampleFilter filter, const Rendered& rendered);
  QRect WithMargin(const Request& request) const;

  QSize size_;
  std::shared_ptr<TIEBitmap> colour_;      // ieRGB24 without alpha, on the heap
  std::shared_ptr<TIEBitmap> oneBit_;      // the 1-bit picture, when it was one
  std::shared_ptr<std::mutex> oneBitUse_;  // its row access is not shared
  std::array<Channel, kResampleFilterCount> channels_;
  QThreadPool pool_;
  int rendersStarted_ = 0;
};

}  // namespace vorn
