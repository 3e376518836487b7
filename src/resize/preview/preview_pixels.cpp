#include "resize/preview/preview_pixels.h"

#include <QThread>
#include <algorithm>
#include <exception>
#include <new>

#include "engine/resample.h"
#include "engine/taps/kernel_filters.h"
#include "shell/jobs/thread_handoff.h"

namespace vorn {

struct PreviewPixels::Scale {
  QSize scaled;
  std::unique_ptr<RegionResampler> region;  // windows made on their own
  std::unique_ptr<TIEBitmap> whole;         // or the whole result, cut
};

struct PreviewPixels::Rendered {
  Request request;
  QSize scaled;
  std::shared_ptr<const Scale> scale;
  ZoomedTile tile;
  bool failed = false;
};

namespace {

// What Resample does to such pixels before any filter sees them.
void GreyOutTransparentPixels(TIEBitmap& picture) {
  TIEBitmap& alpha = picture.Alpha();
  for (int y = 0; y < picture.Height(); ++y) {
    const std::uint8_t* a = alpha.Row(y);
    std::uint8_t* row = picture.Row(y);
    for (int x = 0; x < picture.Width(); ++x) {
      if (a[x] == 0) row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = 128;
    }
  }
}

// The colour Resample works on: 24-bit, transparent pixels grey, on the
// heap so that every render may read its rows at once.
void MakeColourCopy(TIEBitmap& colour) {
  if (colour.Kind() != ieRGB24) colour.ConvertTo(ieRGB24);
  if (colour.HasAlpha()) {
    GreyOutTransparentPixels(colour);
    colour.DropAlpha();
  }
  if (colour.Location() == ieTempFile) colour.Relocate(ieHeap);
}

// A screen image of 24-bit pixels (blue, green, red), in the painter's own
// format so that drawing it converts nothing.
QImage ToScreenImage(TIEBitmap& pixels, const QRect& part) {
  QImage image(part.size(), QImage::Format_RGB32);
  for (int y = 0; y < part.height(); ++y) {
    const std::uint8_t* in = pixels.Row(part.top() + y) + 3 * part.left();
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < part.width(); ++x, in += 3) out[x] = qRgb(in[2], in[1], in[0]);
  }
  return image;
}

// The whole result a channel may hold where windows cannot be made: 64
// megapixels, 192 MB. Beyond it the panel stays white rather than take
// memory the rest of the program needs.
constexpr long long kMaxWholePixels = 64'000'000;

bool HasWindows(const TIEBitmap* oneBit, TResampleFilter filter) {
  return oneBit == nullptr || filter == rfNone || IsKernelFilter(filter);
}

}  // namespace

PreviewPixels::PreviewPixels(TIEBitmap& picture, QObject* parent)
    : ZoomedPixels(parent), size_(picture.Width(), picture.Height()) {
  pool_.setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
  auto colour = std::make_shared<TIEBitmap>();
  if (picture.Kind() == ieBW1) {
    oneBit_ = std::make_shared<TIEBitmap>();
    oneBitUse_ = std::make_shared<std::mutex>();
    picture.TransferTo(*oneBit_);
    oneBit_->DropAlpha();
    colour->Assign(*oneBit_);
  } else {
    picture.TransferTo(*colour);
  }
  if (!size_.isEmpty()) MakeColourCopy(*colour);
  colour_ = std::move(colour);
}

PreviewPixels::~PreviewPixels() {
  pool_.clear();
  WaitForPool(pool_);
}

bool PreviewPixels::IsIdle() const {
  return std::none_of(channels_.begin(), channels_.end(),
                      [](const Channel& channel) { return channel.busy || channel.waiting.has_value(); });
}

bool PreviewPixels::HasPixelsFor(TResampleFilter filter, QSize scaled, QRect area) const {
  return filter < kResampleFilterCount && Covers(channels_[filter], {scaled, area});
}

bool PreviewPixels::Covers(const Channel& channel, const Request& request) const {
  return channel.tileScaled == request.scaled && !channel.tile.image.isNull() &&
         channel.tile.Area().contains(request.area);
}

ZoomedTile PreviewPixels::Tile(TResampleFilter filter, QSize scaled, QRect area) {
  if (filter >= kResampleFilterCount || !RegionResampler::SupportsFilter(filter) || scaled.isEmpty() ||
      area.isEmpty() || size_.isEmpty()) {
    return {};
  }
  Channel& channel = channels_[filter];
  const Request request{scaled, area};
  const bool failedBefore = channel.failedScaled == scaled;
  if (!failedBefore && !Covers(channel, request)) {
    if (channel.busy) {
      channel.waiting = request;
    } else {
      Start(filter, request);
    }
  }
  return channel.tileScaled == scaled ? channel.tile : ZoomedTile{};
}

QRect PreviewPixels::WithMargin(const Request& request) const {
  // Half a view each way: a pan of up to that much finds its pixels made.
  const int margin = std::max(request.area.width(), request.area.height()) / 2;
  return request.area.adjusted(-margin, -margin, margin, margin) & QRect(QPoint(0, 0), request.scaled);
}

// The pictures a render reads, shared with the preview.
struct PreviewPixels::Sources {
  std::shared_ptr<TIEBitmap> colour;
  std::shared_ptr<TIEBitmap> oneBit;
  std::shared_ptr<std::mutex> oneBitUse;
};

namespace {

std::shared_ptr<const PreviewPixels::Scale> MakeScale(TResampleFilter filter, QSize scaled,
                                                      const PreviewPixels::Sources& sources) {
  auto scale = std::make_shared<PreviewPixels::Scale>();
  scale->scaled = scaled;
  if (HasWindows(sources.oneBit.get(), filter)) {
    scale->region = std::make_unique<RegionResampler>(sources.colour->Width(), sources.colour->Height(), scaled.width(),
                                                      scaled.height(), filter);
    return scale;
  }
  if (static_cast<long long>(scaled.width()) * scaled.height() > kMaxWholePixels) throw std::bad_alloc();
  const std::lock_guard lock(*sources.oneBitUse);
  scale->whole = std::make_unique<TIEBitmap>();
  ResampleInto(*sources.oneBit, *scale->whole, scaled.width(), scaled.height(), filter, nullptr, nullptr);
  // The same size through the 1-bit linear path is a 1-bit copy.
  if (scale->whole->Kind() != ieRGB24) scale->whole->ConvertTo(ieRGB24);
  return scale;
}

ZoomedTile MakeTile(const PreviewPixels::Scale& scale, TIEBitmap& colour, const QRect& area) {
  ZoomedTile tile;
  tile.at = area.topLeft();
  if (scale.whole) {
    tile.image = ToScreenImage(*scale.whole, area);
  } else {
    TIEBitmap pixels;
    scale.region->Render(colour, {area.left(), area.top(), area.right() + 1, area.bottom() + 1}, pixels);
    tile.image = ToScreenImage(pixels, QRect(QPoint(0, 0), area.size()));
  }
  return tile;
}

}  // namespace

void PreviewPixels::Start(TResampleFilter filter, const Request& request) {
  Channel& channel = channels_[filter];
  channel.busy = true;
  ++rendersStarted_;
  const QRect area = request.withMargin ? WithMargin(request) : request.area;
  std::shared_ptr<const Scale> known =
      channel.scale && channel.scale->scaled == request.scaled ? channel.scale : nullptr;
  StartOnPool(pool_, [this, filter, request, area, known, sources = Sources{colour_, oneBit_, oneBitUse_}] {
    const QSize scaled = request.scaled;
    Rendered rendered{request, scaled, known, {}};
    try {
      if (!rendered.scale) rendered.scale = MakeScale(filter, scaled, sources);
      rendered.tile = MakeTile(*rendered.scale, *sources.colour, area);
    } catch (const std::exception&) {
      // Out of memory, most likely: this panel stays white rather than
      // asking again on every paint.
      rendered.failed = true;
    }
    PostTo(*this, [this, filter, rendered] { Finish(filter, rendered); });
  });
}

void PreviewPixels::Finish(TResampleFilter filter, const Rendered& rendered) {
  Channel& channel = channels_[filter];
  channel.busy = false;
  if (rendered.failed) {
    channel.failedScaled = rendered.scaled;
    channel.waiting.reset();
    return;
  }
  channel.scale = rendered.scale;
  channel.tileScaled = rendered.scaled;
  channel.tile = rendered.tile;
  std::optional<Request> next = channel.waiting;
  channel.waiting.reset();
  if (next && Covers(channel, *next)) next.reset();
  if (!next && !rendered.request.withMargin) {
    next = rendered.request;
    next->withMargin = true;
  }
  if (next) Start(filter, *next);
  emit tileReady(filter);
}

}  // namespace vorn
