/*
 * Encodes a bitmap as a Targa file, bottom row first. WriteTga brings the picture to 24-bit
 * colour, lets MakeHeader choose the pixel layout, and writes the header and ID before any pixels.
 * Each row is then packed into that layout by PackRow and, if asked for, compressed by
 * AppendRunLength. The header settles the pixel size for all these steps, so it must not change
 * once written.
 */
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "operations/io/io_convert.h"
#include "operations/io/io_error.h"
#include "operations/io/tga/tga_codec.h"
#include "operations/io/tga/tga_header.h"

namespace vorn {
namespace {

constexpr int kMaxTgaSide = 65535;  // the header's size fields are 16-bit
// The header stores the ID length in a single byte.
constexpr std::size_t kMaxIdLength = 255;

// Needs 3 bytes a pixel, so the picture must already be ieRGB24. The first coloured pixel ends the
// scan.
bool OnlyGreyLevels(TIEBitmap& rgb) {
  RowAccessScope readOnly(rgb, ieRowRead);
  for (int y = 0; y < rgb.Height(); ++y) {
    const std::uint8_t* row = rgb.Row(y);
    for (int x = 0; x < rgb.Width(); ++x) {
      if (row[3 * x] != row[3 * x + 1] || row[3 * x] != row[3 * x + 2]) return false;
    }
  }
  return true;
}

// `greyWanted`: the picture or its parameters are grey or bilevel; grey
// output is used only when no colour would be lost.
TgaHeader MakeHeader(TIEBitmap& source, const TIOParamsVals& params, bool greyWanted) {
  TgaHeader header;
  header.width = source.Width();
  header.height = source.Height();
  header.runLength = params.TGA_Compressed;
  // A longer descriptor is cut to 255 bytes. WriteTga writes exactly this many, so the pixels
  // start where the header implies.
  header.idLength = static_cast<int>(std::min(params.TGA_Descriptor.size(), kMaxIdLength));
  header.topDown = false;
  // Alpha comes first: a grey picture with alpha is still written in 32 bits. If neither branch
  // applies, TgaHeader's defaults of 24-bit true colour stand. The scan for colour runs only when
  // grey is wanted.
  if (source.HasAlpha()) {
    header.pixelBits = 32;
    header.alphaBits = 8;
  } else if (greyWanted && OnlyGreyLevels(source)) {
    header.kind = TgaKind::Grey;
    header.pixelBits = 8;
  }
  return header;
}

// One row in file layout: blue, green, red (and alpha), or grey.
void PackRow(const TgaHeader& header, const std::uint8_t* row, const std::uint8_t* alpha,
             std::vector<std::uint8_t>& out) {
  for (int x = 0; x < header.width; ++x) {
    const std::uint8_t* p = row + 3 * x;
    const std::size_t at = static_cast<std::size_t>(x) * header.PixelBytes();
    if (header.kind == TgaKind::Grey) {
      // One channel is enough, since grey is chosen only when all three are equal.
      out[at] = p[0];
      continue;
    }
    std::memcpy(&out[at], p, 3);
    // `alpha` may be null for the other depths but not for this one.
    if (header.pixelBits == 32) out[at + 3] = alpha[x];
  }
}

bool SamePixel(const std::uint8_t* pixels, std::size_t a, std::size_t b, std::size_t bytes) {
  return std::memcmp(pixels + a * bytes, pixels + b * bytes, bytes) == 0;
}

// Packets stay within the row, as TGA 2.0 asks of writers: a run packet for
// two or more equal pixels, raw packets for the rest.
void AppendRunLength(const std::uint8_t* pixels, std::size_t count, std::size_t bytes, std::vector<std::uint8_t>& out) {
  std::size_t i = 0;
  while (i < count) {
    std::size_t run = 1;
    while (i + run < count && run < kTgaMaxRun && SamePixel(pixels, i, i + run, bytes)) ++run;
    if (run > 1) {
      // Pixels A A A B C C become 0x82 A, then 0x00 B, then 0x81 C. A run of 300 is split into
      // 128, 128 and 44.
      out.push_back(static_cast<std::uint8_t>(0x80 | (run - 1)));
      out.insert(out.end(), pixels + i * bytes, pixels + (i + 1) * bytes);
      i += run;
      continue;
    }
    // Pixel i is known to differ from its successor or to be the last, so the raw packet takes at
    // least one pixel and its length less one cannot go below zero. It stops before the next equal
    // pair, leaving that to a run packet.
    const std::size_t start = i;
    while (i < count && i - start < kTgaMaxRun && !(i + 1 < count && SamePixel(pixels, i, i + 1, bytes))) ++i;
    out.push_back(static_cast<std::uint8_t>(i - start - 1));
    out.insert(out.end(), pixels + start * bytes, pixels + i * bytes);
  }
}

}  // namespace

void WriteTga(IOWriteContext& ctx) {
  TIEBitmap& bitmap = ctx.Bitmap();
  if (bitmap.Width() <= 0 || bitmap.Height() <= 0) throw IOCodecError("empty image");
  // PutLE16 has no room for a larger side, so this must precede building the header.
  if (bitmap.Width() > kMaxTgaSide || bitmap.Height() > kMaxTgaSide) {
    throw IOCodecError("Targa pictures are at most 65535 pixels on a side");
  }
  const TIOParamsVals& params = ctx.Params();
  // Judged on the original picture, because a bilevel one no longer shows its kind after
  // conversion to ieRGB24.
  const bool greyWanted = bitmap.Kind() == ieBW1 || params.BitsPerSample == 1 || params.SamplesPerPixel == 1;
  // Must live as long as `source`, which may refer to it.
  TIEBitmap scratch;
  TIEBitmap& source = WithKind(bitmap, scratch, ieRGB24);
  const TgaHeader header = MakeHeader(source, params, greyWanted);
  const auto headerBytes = BuildTgaHeader(header);
  ctx.Write(headerBytes.data(), headerBytes.size());
  ctx.Write(ctx.Params().TGA_Descriptor.data(), static_cast<std::size_t>(header.idLength));

  RowAccessScope readOnly(source, ieRowRead);
  const std::size_t pixelBytes = static_cast<std::size_t>(header.PixelBytes());
  std::vector<std::uint8_t> packed(static_cast<std::size_t>(header.width) * pixelBytes);
  std::vector<std::uint8_t> encoded;
  // A failed write ends the loop early instead of encoding the remaining rows.
  for (int fileRow = 0; fileRow < header.height && !ctx.Failed(); ++fileRow) {
    const int y = header.height - 1 - fileRow;
    PackRow(header, source.Row(y), header.pixelBits == 32 ? source.Alpha().Row(y) : nullptr, packed);
    if (header.runLength) {
      // `encoded` is reused for each row; without this, earlier rows would be written again.
      encoded.clear();
      AppendRunLength(packed.data(), static_cast<std::size_t>(header.width), pixelBytes, encoded);
      ctx.Write(encoded.data(), encoded.size());
    } else {
      ctx.Write(packed.data(), packed.size());
    }
    ctx.ReportRows(fileRow + 1, header.height);
  }
}

}  // namespace vorn
