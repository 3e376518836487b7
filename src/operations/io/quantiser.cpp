/*
 * Turns a picture into palette entries plus one index byte per pixel. Both public functions first
 * flatten the picture to RGBA bytes with RgbaCopy and then try ExactPalette, which gives up once
 * it meets one colour too many. ExactColours reports that outcome, while QuantiseColours falls
 * back to LibraryPalette on the same bytes. The result's width and height are filled in before
 * either helper runs, because LibraryPalette reads them from there.
 */
#include "operations/io/quantiser.h"

#include <libimagequant.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "operations/io/io_convert.h"
#include "operations/io/io_error.h"

namespace vorn {
namespace {

// The picture as RGBA, top row first, the form libimagequant reads.
std::vector<std::uint8_t> RgbaCopy(TIEBitmap& image, bool withAlpha) {
  TIEBitmap scratch;
  TIEBitmap& rgb = WithKind(image, scratch, ieRGB24);
  const int width = rgb.Width();
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * rgb.Height() * 4);
  // Without alpha every pixel gets 255, so pixels differing only in transparency count as one
  // colour.
  const bool alpha = withAlpha && image.HasAlpha();
  for (int y = 0; y < rgb.Height(); ++y) {
    std::uint8_t* out = rgba.data() + static_cast<std::size_t>(y) * width * 4;
    const std::uint8_t* row = rgb.Row(y);
    for (int x = 0; x < width; ++x) {
      out[4 * x] = row[3 * x + 2];
      out[4 * x + 1] = row[3 * x + 1];
      out[4 * x + 2] = row[3 * x];
    }
    const std::uint8_t* alphaRow = alpha ? image.Alpha().Row(y) : nullptr;
    for (int x = 0; x < width; ++x) out[4 * x + 3] = alphaRow ? alphaRow[x] : 255;
  }
  return rgba;
}

// Copies the four bytes in memory order, so Unpack restores them exactly. On a little-endian
// machine alpha is the top byte, and sorting the values orders them by alpha, blue, green, then
// red.
std::uint32_t Pack(const std::uint8_t* p) {
  std::uint32_t value = 0;
  std::memcpy(&value, p, 4);
  return value;
}

PaletteColour Unpack(std::uint32_t value) {
  std::uint8_t p[4];
  std::memcpy(p, &value, 4);
  return {p[0], p[1], p[2], p[3]};
}

// The exact palette when the picture has at most `maxColours` colours.
bool ExactPalette(const std::vector<std::uint8_t>& rgba, int maxColours, QuantisedImage& result) {
  std::vector<std::uint32_t> colours;
  std::unordered_map<std::uint32_t, std::uint8_t> index;
  std::uint32_t previous = 0;
  for (std::size_t i = 0; i < rgba.size(); i += 4) {
    const std::uint32_t colour = Pack(&rgba[i]);
    // Runs of one colour skip the hash lookup. The `i > 0` test is needed because the initial 0 is
    // itself a possible colour, transparent black.
    if (i > 0 && colour == previous) continue;
    previous = colour;
    if (index.contains(colour)) continue;
    // Leaves before `result` is touched, so QuantiseColours can hand the same object to
    // LibraryPalette.
    if (static_cast<int>(colours.size()) == maxColours) return false;
    // The 0 is a placeholder; real positions are known only after sorting.
    index.emplace(colour, 0);
    colours.push_back(colour);
  }
  // Sorted so that the same colours always give the same file.
  std::ranges::sort(colours);
  for (std::size_t i = 0; i < colours.size(); ++i) {
    // Positions must fit a byte, so `maxColours` may not exceed 256.
    index[colours[i]] = static_cast<std::uint8_t>(i);
    result.palette.push_back(Unpack(colours[i]));
  }
  result.indices.resize(rgba.size() / 4);
  for (std::size_t i = 0; i < result.indices.size(); ++i) {
    const std::uint32_t colour = Pack(&rgba[4 * i]);
    // At the first pixel `previous` is left over from the counting pass, and the `i > 0` test
    // stops a read before the start. Opaque red, blue, red gives indices 0, 1, 0 on a
    // little-endian machine.
    result.indices[i] = i > 0 && colour == previous ? result.indices[i - 1] : index[colour];
    previous = colour;
  }
  return true;
}

struct LiqDeleter {
  void operator()(liq_attr* p) const { liq_attr_destroy(p); }
  void operator()(liq_image* p) const { liq_image_destroy(p); }
  void operator()(liq_result* p) const { liq_result_destroy(p); }
};

void LibraryPalette(const std::vector<std::uint8_t>& rgba, int maxColours, QuantisedImage& result) {
  std::unique_ptr<liq_attr, LiqDeleter> attr(liq_attr_create());
  // libimagequant accepts limits from 2 to 256; others end in this exception.
  if (!attr || liq_set_max_colors(attr.get(), maxColours) != LIQ_OK) throw IOCodecError("quantiser set-up failed");
  // The library image refers to the caller's `rgba` instead of copying it, so those bytes must
  // stay unchanged until it is destroyed.
  std::unique_ptr<liq_image, LiqDeleter> image(
      liq_image_create_rgba(attr.get(), rgba.data(), result.width, result.height, 0));
  if (!image) throw IOCodecError("quantiser refused the picture");
  liq_result* raw = nullptr;
  if (liq_image_quantize(image.get(), attr.get(), &raw) != LIQ_OK) throw IOCodecError("quantisation failed");
  std::unique_ptr<liq_result, LiqDeleter> quantised(raw);
  result.indices.resize(rgba.size() / 4);
  if (liq_write_remapped_image(quantised.get(), image.get(), result.indices.data(), result.indices.size()) != LIQ_OK) {
    throw IOCodecError("quantiser remapping failed");
  }
  // Read after remapping, which may still refine the palette. The pointer belongs to `quantised`,
  // so the entries are copied out.
  const liq_palette* palette = liq_get_palette(quantised.get());
  for (unsigned i = 0; i < palette->count; ++i) {
    const liq_color& c = palette->entries[i];
    result.palette.push_back({c.r, c.g, c.b, c.a});
  }
}

}  // namespace

// Starts from a fresh result, so an object used before can be passed again.
bool ExactColours(TIEBitmap& image, int maxColours, bool withAlpha, QuantisedImage& result) {
  result = QuantisedImage{};
  result.width = image.Width();
  result.height = image.Height();
  return ExactPalette(RgbaCopy(image, withAlpha), maxColours, result);
}

QuantisedImage QuantiseColours(TIEBitmap& image, int maxColours, bool withAlpha) {
  QuantisedImage result;
  result.width = image.Width();
  result.height = image.Height();
  const std::vector<std::uint8_t> rgba = RgbaCopy(image, withAlpha);
  if (!ExactPalette(rgba, maxColours, result)) LibraryPalette(rgba, maxColours, result);
  return result;
}

}  // namespace vorn
