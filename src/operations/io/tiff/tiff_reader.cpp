// TIFF reader: the page the parameters name (the first after a load's
// reset). Bilevel and plain 8-bit grey or RGB strips are read row by row
// exactly as stored; everything else (palette, 16-bit, CMYK, YCbCr, JPEG,
// tiles) goes through libtiff's RGBA conversion.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "operations/io/io_error.h"
#include "operations/io/tiff/tiff_parts.h"
#include "operations/io/tiff/tiff_stream.h"

namespace vorn {
namespace {

// Grey or RGB, alpha and a few other extra samples; a file claiming more
// goes through libtiff's own conversion, which checks its sizes.
constexpr int kMaxSamplesByRows = 8;

struct TiffLayout {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint16_t bitsPerSample = 1;
  std::uint16_t samplesPerPixel = 1;
  std::uint16_t photometric = PHOTOMETRIC_MINISWHITE;
  std::uint16_t planar = PLANARCONFIG_CONTIG;
  std::uint16_t compression = COMPRESSION_NONE;
  std::uint32_t t4Options = 0;
  std::uint16_t extraSamples = 0;
  bool alpha = false;
  bool associatedAlpha = false;
  bool tiled = false;

  int ColourSamples() const { return std::max(1, samplesPerPixel - extraSamples); }
  bool Grey() const { return photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE; }
  bool Bilevel() const { return bitsPerSample == 1 && ColourSamples() == 1 && Grey(); }
  // Stored exactly as the buffer wants it, give or take an inversion.
  bool ReadableByRows() const {
    if (tiled || planar != PLANARCONFIG_CONTIG || samplesPerPixel > kMaxSamplesByRows) return false;
    // Extra samples claiming every sample leave no colour to read.
    if (extraSamples >= samplesPerPixel) return false;
    if (Bilevel()) return samplesPerPixel == 1;
    if (bitsPerSample != 8) return false;
    return (photometric == PHOTOMETRIC_RGB && ColourSamples() == 3) || (Grey() && ColourSamples() == 1);
  }
};

TiffLayout ReadLayout(TIFF* tiff) {
  TiffLayout layout;
  TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &layout.width);
  TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &layout.height);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &layout.bitsPerSample);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &layout.samplesPerPixel);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &layout.planar);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &layout.compression);
  TIFFGetField(tiff, TIFFTAG_GROUP3OPTIONS, &layout.t4Options);
  if (!TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &layout.photometric)) {
    layout.photometric = layout.samplesPerPixel >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
  }
  std::uint16_t* kinds = nullptr;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &layout.extraSamples, &kinds);
  if (layout.extraSamples > 0 && kinds != nullptr) {
    layout.alpha = kinds[0] == EXTRASAMPLE_ASSOCALPHA || kinds[0] == EXTRASAMPLE_UNASSALPHA;
    layout.associatedAlpha = kinds[0] == EXTRASAMPLE_ASSOCALPHA;
  }
  layout.tiled = TIFFIsTiled(tiff) != 0;
  return layout;
}

int DpiOf(float resolution, std::uint16_t unit) {
  // A unit-less resolution is only an aspect ratio: the file has no DPI.
  if (!(resolution > 0.0F) || resolution > 1e6F || unit == RESUNIT_NONE) return 300;
  const double dpi = unit == RESUNIT_CENTIMETER ? resolution * 2.54 : resolution;
  return std::max(1, static_cast<int>(std::lround(dpi)));
}

void FillParams(TIFF* tiff, const TiffLayout& layout, TIOParamsVals& params) {
  params.BitsPerSample = layout.bitsPerSample;
  params.SamplesPerPixel = layout.ColourSamples();
  // A palette page's one sample is an index, not a grey level, and its
  // colours come into the picture as RGB: stated as one sample, the next
  // save would write them as grey levels (or at one bit, black and white).
  if (layout.photometric == PHOTOMETRIC_PALETTE) {
    params.BitsPerSample = 8;
    params.SamplesPerPixel = 3;
  }
  // Colour samples of fewer than eight bits come in as eight-bit RGB too;
  // one bit with three samples would read as black and white to a writer.
  if (params.SamplesPerPixel >= 3 && params.BitsPerSample < 8) params.BitsPerSample = 8;
  params.TIFF_Compression = CompressionOfTag(layout.compression, layout.t4Options);
  std::uint16_t unit = RESUNIT_INCH;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
  float resolution = 0;
  if (TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &resolution)) params.DpiX = DpiOf(resolution, unit);
  if (TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &resolution)) params.DpiY = DpiOf(resolution, unit);
  std::uint32_t profileSize = 0;
  void* profile = nullptr;
  if (TIFFGetField(tiff, TIFFTAG_ICCPROFILE, &profileSize, &profile) && profile != nullptr) {
    const auto* bytes = static_cast<const std::uint8_t*>(profile);
    params.ICCProfile.assign(bytes, bytes + profileSize);
  }
}

std::uint8_t Unpremultiply(std::uint8_t colour, std::uint8_t alpha) {
  if (alpha == 0) return 0;
  return static_cast<std::uint8_t>(std::min(255, (colour * 255 + alpha / 2) / alpha));
}

// One stored row (8-bit grey or RGB, optionally followed by alpha and other
// extra samples) into a buffer row and its alpha row.
void StoreByteRow(const TiffLayout& layout, const std::uint8_t* samples, std::uint8_t* row, std::uint8_t* alphaRow) {
  const int stride = layout.samplesPerPixel;
  const int colours = layout.ColourSamples();
  const bool invert = layout.photometric == PHOTOMETRIC_MINISWHITE;
  for (std::uint32_t x = 0; x < layout.width; ++x) {
    const std::uint8_t* s = samples + static_cast<std::size_t>(x) * stride;
    const std::uint8_t alpha = layout.alpha ? s[colours] : 255;
    std::uint8_t red = s[0];
    std::uint8_t green = colours == 3 ? s[1] : s[0];
    std::uint8_t blue = colours == 3 ? s[2] : s[0];
    if (invert) red = green = blue = static_cast<std::uint8_t>(255 - red);
    if (layout.associatedAlpha) {
      red = Unpremultiply(red, alpha);
      green = Unpremultiply(green, alpha);
      blue = Unpremultiply(blue, alpha);
    }
    row[3 * x] = blue;
    row[3 * x + 1] = green;
    row[3 * x + 2] = red;
    if (alphaRow != nullptr) alphaRow[x] = alpha;
  }
}

void ReadByRows(IOReadContext& ctx, TiffStream& stream, const TiffLayout& layout) {
  TIFF* tiff = stream.Handle();
  TIEBitmap& bitmap = ctx.Bitmap();
  // The row holds at most kMaxSamplesByRows bytes per pixel; a larger size
  // comes from a damaged header and must not turn into a huge allocation.
  // It must also hold every sample the row is read for.
  const std::uint64_t rowSize = TIFFScanlineSize64(tiff);
  const std::uint64_t needed =
      layout.Bilevel() ? (std::uint64_t{layout.width} + 7) / 8 : std::uint64_t{layout.width} * layout.samplesPerPixel;
  if (rowSize == 0 || rowSize < needed || rowSize > std::uint64_t{layout.width} * kMaxSamplesByRows) {
    throw IOCodecError("TIFF row size is not valid");
  }
  std::vector<std::uint8_t> line(static_cast<std::size_t>(rowSize));
  const int rowBytes = static_cast<int>((layout.width + 7) / 8);
  for (std::uint32_t y = 0; y < layout.height; ++y) {
    if (TIFFReadScanline(tiff, line.data(), y, 0) < 0) {
      ctx.Fail(stream.Error("TIFF data damaged"));
      return;
    }
    if (layout.Bilevel()) {
      std::uint8_t* row = bitmap.Row(static_cast<int>(y));
      // The buffer sets a bit for white, as min-is-black files do.
      const bool invert = layout.photometric == PHOTOMETRIC_MINISWHITE;
      for (int i = 0; i < rowBytes; ++i) row[i] = invert ? static_cast<std::uint8_t>(~line[i]) : line[i];
    } else {
      std::uint8_t* alphaRow = layout.alpha ? bitmap.Alpha().Row(static_cast<int>(y)) : nullptr;
      StoreByteRow(layout, line.data(), bitmap.Row(static_cast<int>(y)), alphaRow);
    }
    ctx.ReportRows(y + 1, layout.height);
  }
}

// A libtiff RGBA pixel (packed A B G R) into a buffer row.
void StoreRgbaRow(const TiffLayout& layout, const std::uint32_t* pixels, std::uint32_t count, TIEBitmap& bitmap,
                  int y) {
  std::uint8_t* row = bitmap.Row(y);
  if (layout.Bilevel()) {
    for (std::uint32_t x = 0; x < count; ++x) {
      const auto bit = static_cast<std::uint8_t>(0x80 >> (x & 7));
      if (TIFFGetG(pixels[x]) >= 128) row[x >> 3] |= bit;
    }
    return;
  }
  // libtiff hands alpha images over premultiplied, whichever way they were
  // stored; the buffer keeps colour and alpha apart.
  for (std::uint32_t x = 0; x < count; ++x) {
    const std::uint32_t p = pixels[x];
    const auto alpha = static_cast<std::uint8_t>(TIFFGetA(p));
    const auto red = static_cast<std::uint8_t>(TIFFGetR(p));
    const auto green = static_cast<std::uint8_t>(TIFFGetG(p));
    const auto blue = static_cast<std::uint8_t>(TIFFGetB(p));
    row[3 * x] = layout.alpha ? Unpremultiply(blue, alpha) : blue;
    row[3 * x + 1] = layout.alpha ? Unpremultiply(green, alpha) : green;
    row[3 * x + 2] = layout.alpha ? Unpremultiply(red, alpha) : red;
  }
  if (!layout.alpha) return;
  std::uint8_t* alphaRow = bitmap.Alpha().Row(y);
  for (std::uint32_t x = 0; x < count; ++x) alphaRow[x] = static_cast<std::uint8_t>(TIFFGetA(pixels[x]));
}

void ReadRgbaStrips(IOReadContext& ctx, TiffStream& stream, const TiffLayout& layout) {
  TIFF* tiff = stream.Handle();
  std::uint32_t rowsPerStrip = layout.height;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
  rowsPerStrip = std::clamp<std::uint32_t>(rowsPerStrip, 1, layout.height);
  std::vector<std::uint32_t> raster(static_cast<std::size_t>(layout.width) * rowsPerStrip);
  for (std::uint32_t top = 0; top < layout.height; top += rowsPerStrip) {
    if (!TIFFReadRGBAStripExt(tiff, top, raster.data(), 1)) {
      ctx.Fail(stream.Error("TIFF data damaged"));
      return;
    }
    // The strip comes bottom row first.
    const std::uint32_t rows = std::min(rowsPerStrip, layout.height - top);
    for (std::uint32_t r = 0; r < rows; ++r) {
      const std::uint32_t* pixels = raster.data() + static_cast<std::size_t>(rows - 1 - r) * layout.width;
      StoreRgbaRow(layout, pixels, layout.width, ctx.Bitmap(), static_cast<int>(top + r));
    }
    ctx.ReportRows(top + rows, layout.height);
  }
}

void ReadRgbaTiles(IOReadContext& ctx, TiffStream& stream, const TiffLayout& layout) {
  TIFF* tiff = stream.Handle();
  std::uint32_t tileWidth = 0;
  std::uint32_t tileHeight = 0;
  TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &tileWidth);
  TIFFGetField(tiff, TIFFTAG_TILELENGTH, &tileHeight);
  if (tileWidth == 0 || tileHeight == 0 || std::uint64_t{tileWidth} * tileHeight > (std::uint64_t{1} << 28)) {
    throw IOCodecError("TIFF tile size is not valid");
  }
  std::vector<std::uint32_t> tile(static_cast<std::size_t>(tileWidth) * tileHeight);
  // One band of tiles across the image, then its rows go to the buffer.
  std::vector<std::uint32_t> band(static_cast<std::size_t>(layout.width) * tileHeight);
  for (std::uint32_t top = 0; top < layout.height; top += tileHeight) {
    const std::uint32_t rows = std::min(tileHeight, layout.height - top);
    for (std::uint32_t left = 0; left < layout.width; left += tileWidth) {
      if (!TIFFReadRGBATileExt(tiff, left, top, tile.data(), 1)) {
        ctx.Fail(stream.Error("TIFF data damaged"));
        return;
      }
      const std::uint32_t columns = std::min(tileWidth, layout.width - left);
      // Tile rows come bottom first, the picture at the tile's lower left.
      for (std::uint32_t r = 0; r < rows; ++r) {
        const std::uint32_t* source = tile.data() + static_cast<std::size_t>(tileHeight - 1 - r) * tileWidth;
        std::copy_n(source, columns, band.data() + static_cast<std::size_t>(r) * layout.width + left);
      }
    }
    for (std::uint32_t r = 0; r < rows; ++r) {
      StoreRgbaRow(layout, band.data() + static_cast<std::size_t>(r) * layout.width, layout.width, ctx.Bitmap(),
                   static_cast<int>(top + r));
    }
    ctx.ReportRows(top + rows, layout.height);
  }
}

void SelectPage(IOReadContext& ctx, TiffStream& stream) {
  TIFF* tiff = stream.Handle();
  // Counting walks the directory chain; libtiff stops at a loop.
  ctx.Params().ImageCount = static_cast<int>(TIFFNumberOfDirectories(tiff));
  const int page = ctx.Params().ImageIndex;
  if (page != 0 && (page < 0 || !TIFFSetDirectory(tiff, static_cast<tdir_t>(page)))) {
    throw IOCodecError("the TIFF file has no page " + std::to_string(page));
  }
}

// The most output bytes one stored byte can give, per compression; 0 where
// the general rule for compressed files is the only one (fax, JBIG and the
// newer codecs pack far more).
std::uint64_t MostBytesPerStoredByte(std::uint16_t compression) {
  switch (compression) {
    case COMPRESSION_NONE: return 1;
    case COMPRESSION_PACKBITS: return 64;  // 128 repeats from 2 bytes
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE: return 1032;  // deflate's ceiling
    case COMPRESSION_LZW: return 2731;      // a 4096-byte string per 12-bit code
    case COMPRESSION_JPEG:
    case COMPRESSION_OJPEG: return 2048;  // a bit or two per 8 x 8 block
    default: return 0;
  }
}

// A file that cannot hold the picture it announces in its compression is
// refused before anything is allocated; one merely cut short still loads
// its first rows. (Uncompressed files may fall short by the same slack as
// any other uncompressed format.)
void CheckStoredSize(const TiffLayout& layout, std::int64_t fileBytes) {
  const std::uint64_t ratio = MostBytesPerStoredByte(layout.compression);
  if (ratio == 0) return;
  const std::uint64_t bitsPerPixel = std::uint64_t{layout.bitsPerSample} * layout.samplesPerPixel;
  const std::uint64_t rawBytes = (std::uint64_t{layout.width} * bitsPerPixel + 7) / 8 * layout.height;
  const auto file = static_cast<std::uint64_t>(std::max<std::int64_t>(fileBytes, 0));
  const std::uint64_t allowed =
      ratio == 1 ? file + kTruncatedSlackBytes + 3 * file : file * ratio + kTruncatedSlackBytes;
  if (rawBytes > allowed) {
    throw IOCodecError("TIFF image " + std::to_string(layout.width) + " x " + std::to_string(layout.height) +
                       " cannot be stored in a file of " + std::to_string(fileBytes) + " bytes");
  }
}

}  // namespace

void ReadTiffFile(IOReadContext& ctx) {
  TiffStream stream(ctx.Input());
  TIFF* tiff = stream.Handle();
  if (tiff == nullptr) throw IOCodecError(stream.Error("not a TIFF file"));
  SelectPage(ctx, stream);
  const TiffLayout layout = ReadLayout(tiff);
  FillParams(tiff, layout, ctx.Params());
  const bool byRows = layout.ReadableByRows();
  char refusal[1024] = {};
  if (!byRows && !TIFFRGBAImageOK(tiff, refusal)) throw IOCodecError(std::string("TIFF variant: ") + refusal);
  if (layout.width > 0x7fffffffU || layout.height > 0x7fffffffU) throw IOCodecError("TIFF image size is not valid");
  CheckStoredSize(layout, ctx.Input().Size());
  ctx.AllocateImage(static_cast<int>(layout.width), static_cast<int>(layout.height),
                    layout.Bilevel() ? ieBW1 : ieRGB24);
  if (byRows) {
    ReadByRows(ctx, stream, layout);
  } else if (layout.tiled) {
    ReadRgbaTiles(ctx, stream, layout);
  } else {
    ReadRgbaStrips(ctx, stream, layout);
  }
}

}  // namespace vorn
