/*
 * Decodes one bitmap picture of an icon into colours and transparency. ReadLayout turns the header
 * into a DibLayout holding the palette, offsets and strides, and the later steps work from that
 * alone. DecodeDibEntry then allocates the image, decodes the colour rows, and applies the AND
 * mask where the picture brings no alpha of its own. Colours must come before the mask, because
 * the choice depends on the alpha values they leave behind.
 */
#include "operations/io/ico/ico_dib_entry.h"

#include <array>
#include <string>
#include <vector>

#include "operations/io/alpha_summary.h"
#include "operations/io/ico/ico_format.h"
#include "operations/io/io_error.h"
#include "operations/io/le_bytes.h"

namespace vorn {
namespace {

constexpr std::uint32_t kUncompressed = 0;

struct DibLayout {
  int width = 0;
  int height = 0;  // colour rows; the header counts the mask rows too
  int bits = 0;
  std::vector<RgbTriple> palette;
  std::size_t pixelsAt = 0;  // from the start of the picture
  std::size_t stride = 0;
  std::size_t maskStride = 0;
};

bool KnownDepth(int bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32; }

std::vector<RgbTriple> ReadPalette(const std::uint8_t* picture, std::size_t size, std::size_t at, std::size_t count) {
  // The header length was checked against the size and the count is at most 256, so this sum
  // cannot wrap.
  if (at + 4 * count > size) throw IOCodecError("icon palette truncated");
  std::vector<RgbTriple> palette(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* entry = picture + at + 4 * i;
    palette[i] = RgbTriple{entry[0], entry[1], entry[2]};
  }
  return palette;
}

// Needs at least kDibHeaderBytes readable bytes and a positive width and height; ProbeEntry and
// ProbeDib ensure both before an entry can be chosen.
DibLayout ReadLayout(const std::uint8_t* picture, std::size_t size) {
  const std::uint32_t headerBytes = GetLE32(picture);
  if (headerBytes < kDibHeaderBytes || headerBytes > size) throw IOCodecError("icon bitmap header truncated");
  DibLayout layout;
  layout.width = static_cast<std::int32_t>(GetLE32(picture + 4));
  // A 32-row icon states 64 here: 32 colour rows plus 32 mask rows.
  layout.height = static_cast<std::int32_t>(GetLE32(picture + 8)) / 2;
  layout.bits = GetLE16(picture + 14);
  if (!KnownDepth(layout.bits)) throw IOCodecError("icon bitmap of " + std::to_string(layout.bits) + " bits");
  if (GetLE32(picture + 16) != kUncompressed) throw IOCodecError("compressed icon bitmaps are not supported");
  std::size_t colours = 0;
  if (layout.bits <= 8) {
    const std::uint32_t used = GetLE32(picture + 32);
    // Zero means the full palette for the depth, so 4 bits give 1 << 4 = 16 colours. At 24 and 32
    // bits the count stays 0 and the pixels directly follow the header.
    colours = used == 0 ? std::size_t{1} << layout.bits : used;
    if (colours > 256) throw IOCodecError("icon palette of " + std::to_string(colours) + " colours");
  }
  layout.palette = ReadPalette(picture, size, headerBytes, colours);
  layout.pixelsAt = headerBytes + 4 * colours;
  // Both strides round up to whole 4-byte groups: 10 pixels at 4 bits are 40 bits, giving 8 bytes,
  // while their mask row takes 4.
  layout.stride = static_cast<std::size_t>(DibStride(layout.width, layout.bits));
  layout.maskStride = static_cast<std::size_t>(DibStride(layout.width, 1));
  return layout;
}

// The leftmost pixel sits in the highest bits. For x = 3 at 4 bits, bitPos is 12, so the value is
// the low half of byte 1. Depths of 1, 4 and 8 never straddle two bytes.
int BitsAt(const std::uint8_t* row, int x, int bits) {
  const int bitPos = x * bits;
  return row[bitPos / 8] >> (8 - bits - bitPos % 8) & ((1 << bits) - 1);
}

void DecodeColourRow(const DibLayout& layout, const std::uint8_t* source, std::uint8_t* row, std::uint8_t* alpha) {
  for (int x = 0; x < layout.width; ++x) {
    RgbTriple colour;
    if (layout.bits >= 24) {
      const std::uint8_t* p = source + static_cast<std::size_t>(x) * (layout.bits / 8);
      colour = RgbTriple{p[0], p[1], p[2]};
      if (layout.bits == 32) alpha[x] = p[3];
    } else {
      const auto index = static_cast<std::size_t>(BitsAt(source, x, layout.bits));
      // An index beyond a short palette keeps the default colour rather than reading past the end.
      if (index < layout.palette.size()) colour = layout.palette[index];
    }
    row[3 * x] = colour.b;
    row[3 * x + 1] = colour.g;
    row[3 * x + 2] = colour.r;
  }
}

void DecodeColours(IOReadContext& ctx, const DibLayout& layout, const std::uint8_t* picture, std::size_t size) {
  TIEBitmap& bitmap = ctx.Bitmap();
  for (int fileRow = 0; fileRow < layout.height; ++fileRow) {
    const std::size_t at = layout.pixelsAt + static_cast<std::size_t>(fileRow) * layout.stride;
    // Checked row by row, so a truncated picture keeps the rows decoded before the throw.
    if (at + layout.stride > size) throw IOCodecError("icon pixel data truncated");
    const int y = layout.height - 1 - fileRow;
    DecodeColourRow(layout, picture + at, bitmap.Row(y), bitmap.Alpha().Row(y));
    ctx.ReportRows(fileRow + 1, layout.height);
  }
}

// AND mask bit set: the pixel is transparent.
void ApplyMask(TIEBitmap& alpha, const DibLayout& layout, const std::uint8_t* picture, std::size_t size) {
  const std::size_t maskAt = layout.pixelsAt + static_cast<std::size_t>(layout.height) * layout.stride;
  // The whole mask is checked before the first write, so a truncated one leaves the alpha channel
  // as it was.
  if (maskAt + static_cast<std::size_t>(layout.height) * layout.maskStride > size) {
    throw IOCodecError("icon mask truncated");
  }
  for (int fileRow = 0; fileRow < layout.height; ++fileRow) {
    const std::uint8_t* mask = picture + maskAt + static_cast<std::size_t>(fileRow) * layout.maskStride;
    std::uint8_t* row = alpha.Row(layout.height - 1 - fileRow);
    for (int x = 0; x < layout.width; ++x) row[x] = BitsAt(mask, x, 1) != 0 ? 0 : 255;
  }
}

}  // namespace

void DecodeDibEntry(IOReadContext& ctx, const std::uint8_t* picture, std::size_t size, std::int64_t fileOffset) {
  const DibLayout layout = ReadLayout(picture, size);
  // The input has already been read to its end, so it is moved back to the first colour row before
  // the allocation.
  ctx.Input().Seek(fileOffset + static_cast<std::int64_t>(layout.pixelsAt));
  ctx.AllocateUncompressedImage(layout.width, layout.height, ieRGB24, static_cast<std::int64_t>(layout.stride));
  TIEBitmap& bitmap = ctx.Bitmap();
  bitmap.Alpha();
  DecodeColours(ctx, layout, picture, size);
  // Many 32-bit icons leave their alpha at zero and mean the mask.
  if (layout.bits != 32 || SummariseAlpha(bitmap.Alpha()).allTransparent) {
    ApplyMask(bitmap.Alpha(), layout, picture, size);
  }
  DropOpaqueAlpha(bitmap);
}

}  // namespace vorn
