/*
 * Writes a bitmap as a GIF of one frame, which stores palette indices instead of colours. WriteGif
 * first turns the bitmap into an IndexedImage, straight from the bits of a 1-bit buffer or through
 * the quantiser, and settles the transparent index and the colour table. Only then is the encoder
 * opened, and its calls must keep the order of the file: screen, control block, image descriptor,
 * lines, close. giflib sends its bytes to the output FILE through WriteToOutput, and errors it
 * reports are thrown as IOCodecError.
 */
#include <gif_lib.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "operations/io/gif/gif_parts.h"
#include "operations/io/io_error.h"
#include "operations/io/quantiser.h"

namespace vorn {
namespace {

// GIF stores widths and heights in 16 bits.
constexpr int kMaxGifSide = 65535;
// GIF transparency is on or off: alpha from this value up is opaque.
constexpr int kOpaqueFrom = 128;

// giflib compares the count returned with `length`, so a short write, as on a full disk, comes
// back as an error of the call that caused it.
int WriteToOutput(GifFileType* gif, const GifByteType* data, int length) {
  if (length <= 0) return 0;
  return static_cast<int>(
      std::fwrite(data, 1, static_cast<std::size_t>(length), static_cast<std::FILE*>(gif->UserData)));
}

struct GifCloser {
  // Serves the paths that leave by an exception, where a second error has no one to go to;
  // WriteGif closes a finished file itself.
  void operator()(GifFileType* gif) const {
    int ignored = 0;
    EGifCloseFile(gif, &ignored);
  }
};
using GifHandle = std::unique_ptr<GifFileType, GifCloser>;

struct MapCloser {
  void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

struct IndexedImage {
  QuantisedImage pixels;
  int transparent = NO_TRANSPARENT_COLOR;
};

IndexedImage FromBits(TIEBitmap& bitmap) {
  IndexedImage image;
  QuantisedImage& q = image.pixels;
  q.width = bitmap.Width();
  q.height = bitmap.Height();
  // Index 0 is black and 1 is white, so a bit's value is its index.
  q.palette = {{0, 0, 0, 255}, {255, 255, 255, 255}};
  q.indices.resize(static_cast<std::size_t>(q.width) * q.height);
  for (int y = 0; y < q.height; ++y) {
    const std::uint8_t* row = bitmap.Row(y);
    for (int x = 0; x < q.width; ++x) {
      // The leftmost pixel is the top bit: x = 10 tests byte 1 with 0x80 >> 2 = 0x20.
      q.indices[static_cast<std::size_t>(y) * q.width + x] = (row[x >> 3] & (0x80 >> (x & 7))) != 0 ? 1 : 0;
    }
  }
  return image;
}

// A copy whose alpha is only 0 or 255 and whose transparent pixels are all
// one colour, so they take a single palette entry.
void TwoLevelAlphaCopy(TIEBitmap& source, TIEBitmap& copy) {
  copy.SetFileThreshold(source.FileThreshold());
  copy.Assign(source);
  copy.ConvertTo(ieRGB24);
  for (int y = 0; y < copy.Height(); ++y) {
    std::uint8_t* alpha = copy.Alpha().Row(y);
    std::uint8_t* row = copy.Row(y);
    for (int x = 0; x < copy.Width(); ++x) {
      // Alpha 127 becomes 0 and 128 becomes 255.
      const bool opaque = alpha[x] >= kOpaqueFrom;
      alpha[x] = opaque ? 255 : 0;
      if (!opaque) row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = 0;
    }
  }
}

IndexedImage Quantise(TIEBitmap& bitmap) {
  IndexedImage image;
  if (!bitmap.HasAlpha()) {
    image.pixels = QuantiseColours(bitmap, 256, false);
    return image;
  }
  TIEBitmap copy;
  TwoLevelAlphaCopy(bitmap, copy);
  image.pixels = QuantiseColours(copy, 256, true);
  for (std::size_t i = 0; i < image.pixels.palette.size(); ++i) {
    if (image.pixels.palette[i].a < kOpaqueFrom) {
      image.transparent = static_cast<int>(i);
      break;
    }
  }
  // The library may dither to several see-through entries; one is enough.
  for (std::uint8_t& index : image.pixels.indices) {
    // An index that gets here points to a see-through entry, so the loop above has found one and
    // `transparent` is a real index.
    if (image.pixels.palette[index].a < kOpaqueFrom) index = static_cast<std::uint8_t>(image.transparent);
  }
  return image;
}

// Without alpha, the parameters may still name a transparent colour.
void ApplyTransparentColour(IndexedImage& image, const TIOParamsVals& params) {
  if (image.transparent != NO_TRANSPARENT_COLOR || !params.GIF_Transparent) return;
  const RgbTriple c = params.GIF_TranspColor;
  const auto& palette = image.pixels.palette;
  // Only an exact match counts. If quantising has shifted the named colour, nothing is found and
  // the picture stays opaque.
  const auto found =
      std::ranges::find_if(palette, [&](const PaletteColour& p) { return p.r == c.r && p.g == c.g && p.b == c.b; });
  if (found != palette.end()) image.transparent = static_cast<int>(found - palette.begin());
}

std::unique_ptr<ColorMapObject, MapCloser> MakeColourMap(const std::vector<PaletteColour>& palette) {
  // A GIF colour table has a power-of-two size of at least two entries.
  const int size = 1 << GifBitSize(static_cast<int>(std::max<std::size_t>(palette.size(), 2)));
  // Entries past the palette stay black: 5 colours give a table of 8 with three that no pixel
  // uses.
  std::vector<GifColorType> colours(static_cast<std::size_t>(size), GifColorType{0, 0, 0});
  for (std::size_t i = 0; i < palette.size(); ++i) colours[i] = {palette[i].r, palette[i].g, palette[i].b};
  return std::unique_ptr<ColorMapObject, MapCloser>(GifMakeMapObject(size, colours.data()));
}

// Throwing is enough to clean up, since the caller's GifHandle closes the encoder on the way out.
void Check(GifFileType* gif, int result) {
  if (result != GIF_ERROR) return;
  const char* text = GifErrorString(gif->Error);
  throw IOCodecError(std::string("GIF: ") + (text != nullptr ? text : "encoding error"));
}

void PutControlBlock(GifFileType* gif, int transparent) {
  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSAL_UNSPECIFIED;
  control.TransparentColor = transparent;
  GifByteType bytes[4];
  // Packs the block into the four bytes the extension holds; the delay and the user input flag
  // stay zero from the initialiser.
  const std::size_t length = EGifGCBToExtension(&control, bytes);
  Check(gif, EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), bytes));
}

}  // namespace

void WriteGif(IOWriteContext& ctx) {
  TIEBitmap& bitmap = ctx.Bitmap();
  if (bitmap.Width() <= 0 || bitmap.Height() <= 0) throw IOCodecError("empty image");
  if (bitmap.Width() > kMaxGifSide || bitmap.Height() > kMaxGifSide) throw IOCodecError("too large for GIF");
  IndexedImage image = bitmap.Kind() == ieBW1 ? FromBits(bitmap) : Quantise(bitmap);
  ApplyTransparentColour(image, ctx.Params());
  const auto colourMap = MakeColourMap(image.pixels.palette);
  // giflib returns null when it has no memory for the map, and the map is read below.
  if (!colourMap) throw IOCodecError("GIF colour table could not be made");

  int error = 0;
  GifHandle gif(EGifOpen(ctx.Output(), WriteToOutput, &error));
  if (!gif) throw IOCodecError(std::string("GIF: ") + GifErrorString(error));
  const bool transparency = image.transparent != NO_TRANSPARENT_COLOR;
  // Must come before the screen description, which writes the version into the header. The control
  // block belongs to the newer version, so that one is asked for only with transparency.
  EGifSetGifVersion(gif.get(), transparency);
  Check(gif.get(),
        EGifPutScreenDesc(gif.get(), bitmap.Width(), bitmap.Height(), colourMap->BitsPerPixel, 0, colourMap.get()));
  // A control block applies to the image after it, so it has to precede the descriptor.
  if (transparency) PutControlBlock(gif.get(), image.transparent);
  const bool interlaced = ctx.Params().GIF_Interlaced;
  // No colour table of its own: the frame uses the one given with the screen.
  Check(gif.get(), EGifPutImageDesc(gif.get(), 0, 0, bitmap.Width(), bitmap.Height(), interlaced, nullptr));
  const std::vector<int> order = GifRowOrder(bitmap.Height(), interlaced);
  std::vector<GifPixelType> line(static_cast<std::size_t>(bitmap.Width()));
  for (std::size_t i = 0; i < order.size(); ++i) {
    const std::uint8_t* indices = image.pixels.IndexRow(order[i]);
    // EGifPutLine takes a writable line, so it gets a copy and the quantised indices stay
    // untouched.
    std::copy_n(indices, line.size(), line.data());
    Check(gif.get(), EGifPutLine(gif.get(), line.data(), bitmap.Width()));
    ctx.ReportRows(static_cast<std::int64_t>(i) + 1, bitmap.Height());
  }
  // Closing writes the end of the file, so its failure must be reported, which GifCloser would not
  // do. The handle gives up the pointer first, or the file would be closed twice.
  GifFileType* raw = gif.release();
  if (EGifCloseFile(raw, &error) == GIF_ERROR) throw IOCodecError(std::string("GIF: ") + GifErrorString(error));
}

}  // namespace vorn
