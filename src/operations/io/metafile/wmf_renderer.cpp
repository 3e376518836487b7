// Windows metafile rendering with libwmf's raster device. The stored size
// is the placeable header's box at its units per inch, or for a file
// without that header the box of everything it draws; libwmf gives either
// at the screen's DPI.
#include <libwmf/api.h>
#include <libwmf/gd.h>
// The raster device hands its picture over and never frees it; its layout
// is public in libwmf's copy of gd, and so is how it was allocated.
#include <libwmf/gd/gd.h>
#include <libwmf/gd/gd_clip.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "operations/io/io_error.h"
#include "operations/io/isolated_run.h"
#include "operations/io/le_bytes.h"
#include "operations/io/metafile/metafile_parts.h"
#include "operations/io/metafile/wmf_repairs.h"

namespace vorn {
namespace {

// gd's alpha runs from 0 (opaque) to 127 (transparent).
constexpr int kGdTransparent = 127;

struct ApiDeleter {
  void operator()(wmfAPI* api) const { wmf_api_destroy(api); }
};
using Api = std::unique_ptr<wmfAPI, ApiDeleter>;

// Frees what libwmf's gdImageCreateTrueColor allocated for the picture.
struct PictureDeleter {
  void operator()(gdImage* picture) const {
    if (picture->pixels != nullptr) {
      for (int y = 0; y < picture->sy; ++y) std::free(picture->pixels[y]);
      std::free(picture->pixels);
    }
    std::free(picture->tpixels);
    std::free(picture->_tpixels);
    std::free(picture->polyInts);
    std::free(picture->style);
    if (picture->clip != nullptr) {
      std::free(picture->clip->list);
      std::free(picture->clip);
    }
    std::free(picture);
  }
};
using Picture = std::unique_ptr<gdImage, PictureDeleter>;

void Check(wmf_error_t error, const char* step) {
  if (error != wmf_E_None)
    throw IOCodecError(std::string("WMF ") + step + " failed (libwmf error " + std::to_string(error) + ")");
}

Api CreateApi() {
  wmfAPI* api = nullptr;
  wmfAPI_Options options{};
  options.function = wmf_gd_function;
  const unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
  const wmf_error_t error = wmf_api_create(&api, flags, &options);
  Api owned(api);
  Check(error, "set-up");
  return owned;
}

std::uint8_t Over(int colour, int background, int transparency) {
  return static_cast<std::uint8_t>((colour * (kGdTransparent - transparency) + background * transparency) /
                                   kGdTransparent);
}

// The drawn picture over the background, as 3-byte pixels, row after row.
bool ComposePicture(gdImage& picture, const MetafileSize& size, std::uint8_t* out) {
  const int* pixels = wmf_gd_image_pixels(&picture);
  if (pixels == nullptr || picture.sx != size.width || picture.sy != size.height) return false;
  const RgbTriple bg = kMetafileBackground;
  const std::size_t count = static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height);
  for (std::size_t i = 0; i < count; ++i) {
    const int p = pixels[i];
    const int transparency = p >> 24 & 0x7F;
    out[3 * i] = Over(p & 0xFF, bg.b, transparency);
    out[3 * i + 1] = Over(p >> 8 & 0xFF, bg.g, transparency);
    out[3 * i + 2] = Over(p >> 16 & 0xFF, bg.r, transparency);
  }
  return true;
}

void StoreRows(IOReadContext& ctx, const std::uint8_t* composed) {
  TIEBitmap& bitmap = ctx.Bitmap();
  const std::size_t rowBytes = 3 * static_cast<std::size_t>(bitmap.Width());
  for (int y = 0; y < bitmap.Height(); ++y) {
    std::memcpy(bitmap.Row(y), composed + rowBytes * static_cast<std::size_t>(y), rowBytes);
    ctx.ReportRows(y + 1, bitmap.Height());
  }
}

// libwmf is old and its drawing code crashes or loops on some damaged
// files; it draws in a child process, which is stopped after this long.
constexpr std::chrono::seconds kDrawingLimit{20};

std::int64_t Signed16(const std::vector<std::uint8_t>& file, std::size_t at) {
  return static_cast<std::int16_t>(GetLE16(file.data() + at));
}

// The placeable header's box (left, top, right, bottom as signed 16-bit
// values) at its units per inch. libwmf computes this in 16 bits and wraps
// for boxes wider than 32767 units, so it is read here.
bool PlaceableSize(const std::vector<std::uint8_t>& file, MetafileSize& size) {
  if (!HasPlaceableHeader(file)) return false;
  const std::int64_t inch = GetLE16(file.data() + 14);
  if (inch == 0) return false;
  const auto dpi = static_cast<std::int64_t>(kMetafileScreenDpi);
  size = CappedMetafileSize(static_cast<int>((Signed16(file, 10) - Signed16(file, 6)) * dpi / inch),
                            static_cast<int>((Signed16(file, 12) - Signed16(file, 8)) * dpi / inch));
  return true;
}

// Without a placeable header, the box of everything the file draws.
MetafileSize DrawnSize(wmfAPI* api) {
  unsigned int width = 0;
  unsigned int height = 0;
  Check(wmf_display_size(api, &width, &height, kMetafileScreenDpi, kMetafileScreenDpi), "size");
  return CappedMetafileSize(static_cast<int>(std::min(width, 0x7fffffffU)),
                            static_cast<int>(std::min(height, 0x7fffffffU)));
}

}  // namespace

void ReadWmf(IOReadContext& ctx) {
  std::vector<std::uint8_t> file = ctx.Input().ReadRest();
  BoundLargestRecord(file);
  GiveFontsAHeight(file);
  Api api = CreateApi();
  wmf_gd_t* device = WMF_GD_GetData(api.get());
  device->type = wmf_gd_image;
  Check(wmf_mem_open(api.get(), file.data(), static_cast<long>(file.size())), "header");
  wmfD_Rect box{};
  Check(wmf_scan(api.get(), 0, &box), "scan");
  MetafileSize size;
  if (!PlaceableSize(file, size)) size = DrawnSize(api.get());
  StartMetafileImage(ctx, size);
  device->bbox = box;
  device->width = static_cast<unsigned int>(size.width);
  device->height = static_cast<unsigned int>(size.height);
  // Byte 0 is libwmf's drawing result; the picture follows.
  const std::size_t pictureBytes = 3 * static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height);
  auto played = wmf_E_None;
  const IsolatedOutcome outcome = RunIsolated(
      1 + pictureBytes,
      [&](std::uint8_t* shared) {
        const wmf_error_t drawn = wmf_play(api.get(), 0, &box);
        Picture picture(static_cast<gdImage*>(device->gd_image));
        device->gd_image = nullptr;
        shared[0] = static_cast<std::uint8_t>(drawn);
        return picture && ComposePicture(*picture, size, shared + 1);
      },
      [&](const std::uint8_t* shared) {
        played = static_cast<wmf_error_t>(shared[0]);
        StoreRows(ctx, shared + 1);
      },
      kDrawingLimit);
  switch (outcome) {
    case IsolatedOutcome::Done: break;
    case IsolatedOutcome::Failed: throw IOCodecError("WMF rendering gave no picture of the stored size");
    case IsolatedOutcome::Crashed: throw IOCodecError("WMF drawing failed: the file crashed the renderer");
    case IsolatedOutcome::TimedOut: throw IOCodecError("WMF drawing took too long");
    case IsolatedOutcome::NotStarted: throw IOCodecError("WMF drawing could not start");
  }
  Check(played, "drawing");
}

}  // namespace vorn
