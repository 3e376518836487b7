/*
 * Loads an icon or cursor file by reading it whole, choosing its largest picture and handing that
 * picture's bytes to the PNG or bitmap decoder. Both decoders fill the context's bitmap and finish
 * by dropping an alpha channel that turns out fully opaque.
 */
#include <cstdint>
#include <vector>

#include "operations/io/alpha_summary.h"
#include "operations/io/ico/ico_dib_entry.h"
#include "operations/io/ico/ico_directory.h"
#include "operations/io/ico/ico_format.h"
#include "operations/io/png/png_memory_decoder.h"

namespace vorn {
namespace {

// Splits each 4-byte BGRA pixel into three colour bytes and one alpha byte. Decoding finishes
// before the allocation, so the bitmap takes the size actually decoded.
void DecodePngEntry(IOReadContext& ctx, const std::uint8_t* picture, std::size_t size) {
  const BgraPixels pixels = DecodePngBytes(picture, size);
  ctx.AllocateImage(pixels.width, pixels.height, ieRGB24);
  TIEBitmap& bitmap = ctx.Bitmap();
  for (int y = 0; y < pixels.height; ++y) {
    const std::uint8_t* source = pixels.Row(y);
    std::uint8_t* row = bitmap.Row(y);
    std::uint8_t* alpha = bitmap.Alpha().Row(y);
    for (int x = 0; x < pixels.width; ++x) {
      row[3 * x] = source[4 * x];
      row[3 * x + 1] = source[4 * x + 1];
      row[3 * x + 2] = source[4 * x + 2];
      alpha[x] = source[4 * x + 3];
    }
    ctx.ReportRows(y + 1, pixels.height);
  }
  DropOpaqueAlpha(bitmap);
}

}  // namespace

void ReadIconFile(IOReadContext& ctx) {
  const std::vector<std::uint8_t> file = ctx.Input().ReadRest();
  const IconDirectory directory = ReadIconDirectory(file);
  const IconEntry& entry = ChooseLargestEntry(directory);
  // The count includes entries that could not be probed, and the index is the position in the
  // file's directory, so the two agree.
  ctx.Params().ImageCount = directory.count;
  ctx.Params().ImageIndex = entry.index;
  ctx.Params().BitsPerSample = entry.bitsPerSample;
  ctx.Params().SamplesPerPixel = entry.samplesPerPixel;
  const std::uint8_t* picture = file.data() + entry.offset;
  if (entry.png) {
    DecodePngEntry(ctx, picture, entry.size);
  } else {
    DecodeDibEntry(ctx, picture, entry.size, static_cast<std::int64_t>(entry.offset));
  }
}

}  // namespace vorn
