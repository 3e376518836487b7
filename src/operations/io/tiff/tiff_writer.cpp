// TIFF writer: one page, in the layout the parameters ask for (bilevel for
// 1 bit per sample or a fax compression, grey for one sample per pixel,
// else RGB with an unassociated alpha sample when the buffer has alpha),
// compressed as TIFF_Compression says, with the DPI in inches.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "operations/io/codec_registry.h"
#include "operations/io/icc_embedding.h"
#include "operations/io/io_convert.h"
#include "operations/io/io_error.h"
#include "operations/io/tiff/tiff_parts.h"
#include "operations/io/tiff/tiff_stream.h"

namespace vorn {
namespace {

// The sample layout of the page. ChooseOutput picks it once, and SetTags, LineBytes and PackRow
// must agree on what each value means, or rows will not match their tags.
enum class TiffOutput { Bilevel, Grey, Rgb, Rgba };

// t4Options reaches the file only with COMPRESSION_CCITTFAX3; SetTags ignores it otherwise.
struct TiffCoding {
  std::uint16_t compression = COMPRESSION_NONE;
  std::uint32_t t4Options = 0;
};

bool IsFaxCompression(IOTIFFCompression compression) {
  return compression == IOTIFFCompression::ioTIFF_CCITT1D || compression == IOTIFFCompression::ioTIFF_G3FAX1D ||
         compression == IOTIFFCompression::ioTIFF_G3FAX2D || compression == IOTIFFCompression::ioTIFF_G4FAX;
}

// A fax file name asks for a fax page whatever the last load left.
IOTIFFCompression ChooseCompression(IOWriteContext& ctx) {
  const IOTIFFCompression asked = ctx.Params().TIFF_Compression;
  // A fax compression that was asked for is kept, so a fax name with G4 stays G4, while the same
  // name with LZW becomes two-dimensional Group 3.
  if (IsFaxExtension(ExtensionOf(ctx.FileName())) && !IsFaxCompression(asked)) {
    return IOTIFFCompression::ioTIFF_G3FAX2D;
  }
  return asked;
}

TiffCoding CodingOf(IOTIFFCompression compression) {
  switch (compression) {
    case IOTIFFCompression::ioTIFF_CCITT1D: return {COMPRESSION_CCITTRLE, 0};
    // One- and two-dimensional Group 3 share a compression tag and differ only in the options
    // value.
    case IOTIFFCompression::ioTIFF_G3FAX1D: return {COMPRESSION_CCITTFAX3, 0};
    case IOTIFFCompression::ioTIFF_G3FAX2D: return {COMPRESSION_CCITTFAX3, GROUP3OPT_2DENCODING};
    case IOTIFFCompression::ioTIFF_G4FAX: return {COMPRESSION_CCITTFAX4, 0};
    case IOTIFFCompression::ioTIFF_LZW: return {COMPRESSION_LZW, 0};
    // libtiff writes no old-style JPEG; the current scheme replaces it.
    case IOTIFFCompression::ioTIFF_OLDJPEG:
    case IOTIFFCompression::ioTIFF_JPEG: return {COMPRESSION_JPEG, 0};
    case IOTIFFCompression::ioTIFF_PACKBITS: return {COMPRESSION_PACKBITS, 0};
    case IOTIFFCompression::ioTIFF_ZIP: return {COMPRESSION_ADOBE_DEFLATE, 0};
    case IOTIFFCompression::ioTIFF_UNCOMPRESSED:
    // A value without a case of its own is written uncompressed rather than refused.
    default: return {COMPRESSION_NONE, 0};
  }
}

TiffOutput ChooseOutput(IOWriteContext& ctx, const TiffCoding& coding) {
  const bool fax = coding.compression == COMPRESSION_CCITTRLE || coding.compression == COMPRESSION_CCITTFAX3 ||
                   coding.compression == COMPRESSION_CCITTFAX4;
  const bool jpeg = coding.compression == COMPRESSION_JPEG;
  const TIOParamsVals& params = ctx.Params();
  if (fax) return TiffOutput::Bilevel;
  // JPEG has no 1-bit form; such a page is written in grey.
  if (!jpeg && (ctx.Bitmap().Kind() == ieBW1 || params.BitsPerSample == 1)) return TiffOutput::Bilevel;
  const bool alpha = ctx.Bitmap().HasAlpha() && !jpeg;
  // The grey form has no alpha: a grey page with alpha keeps it as RGBA.
  if ((params.SamplesPerPixel == 1 && !alpha) || (jpeg && ctx.Bitmap().Kind() == ieBW1)) return TiffOutput::Grey;
  return alpha ? TiffOutput::Rgba : TiffOutput::Rgb;
}

void SetTags(TIFF* tiff, IOWriteContext& ctx, TiffOutput output, const TiffCoding& coding) {
  TIEBitmap& bitmap = ctx.Bitmap();
  const int samples = output == TiffOutput::Rgba ? 4 : (output == TiffOutput::Rgb ? 3 : 1);
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(bitmap.Width()));
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(bitmap.Height()));
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, output == TiffOutput::Bilevel ? 1 : 8);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  // Must come before the Group 3 and JPEG tags below: libtiff knows a codec's own tags only once
  // that codec is selected.
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, coding.compression);
  if (coding.compression == COMPRESSION_CCITTFAX3) TIFFSetField(tiff, TIFFTAG_GROUP3OPTIONS, coding.t4Options);
  // Bilevel pages are min-is-white, the fax convention every reader knows.
  const std::uint16_t photometric = output == TiffOutput::Bilevel            ? PHOTOMETRIC_MINISWHITE
                                    : output == TiffOutput::Grey             ? PHOTOMETRIC_MINISBLACK
                                    : coding.compression == COMPRESSION_JPEG ? PHOTOMETRIC_YCBCR
                                                                             : PHOTOMETRIC_RGB;
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, photometric);
  if (output == TiffOutput::Rgba) {
    const std::uint16_t kinds[] = {EXTRASAMPLE_UNASSALPHA};
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, kinds);
  }
  if (coding.compression == COMPRESSION_JPEG) {
    // Out-of-range qualities are pulled to the nearest limit: 0 becomes 1 and 150 becomes 100.
    TIFFSetField(tiff, TIFFTAG_JPEGQUALITY, std::clamp(ctx.Params().TIFF_JPEGQuality, 1, 100));
    // Lets PackRow supply plain RGB rows while libtiff converts them to YCbCr. Without it libtiff
    // would expect rows already in YCbCr form.
    if (photometric == PHOTOMETRIC_YCBCR) TIFFSetField(tiff, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
  }
  TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
  // A resolution of zero or less is written as 300.
  TIFFSetField(tiff, TIFFTAG_XRESOLUTION, static_cast<float>(ctx.Params().DpiX > 0 ? ctx.Params().DpiX : 300));
  TIFFSetField(tiff, TIFFTAG_YRESOLUTION, static_cast<float>(ctx.Params().DpiY > 0 ? ctx.Params().DpiY : 300));
  // Set after the size, sample and compression tags, because libtiff works out the default strip
  // height from the row size and the codec.
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0));
  const auto* profile = ProfileToEmbed(ctx.Params());
  // Only colour pages carry the profile; grey and bilevel pages go out without it.
  if (profile != nullptr && (output == TiffOutput::Rgb || output == TiffOutput::Rgba)) {
    TIFFSetField(tiff, TIFFTAG_ICCPROFILE, static_cast<std::uint32_t>(profile->size()), profile->data());
  }
}

// One buffer row in the file's sample layout.
void PackRow(TIEBitmap& source, TIEBitmap& original, TiffOutput output, int y, std::vector<std::uint8_t>& line) {
  const int width = source.Width();
  const std::uint8_t* row = source.Row(y);
  switch (output) {
    case TiffOutput::Bilevel:
      // The buffer sets a bit for white and the file sets it for black, so whole bytes are
      // flipped. At width 10 that is 2 bytes, and the 6 unused bits at the end flip too.
      for (std::size_t i = 0; i < line.size(); ++i) line[i] = static_cast<std::uint8_t>(~row[i]);
      return;
    case TiffOutput::Grey:
      for (int x = 0; x < width; ++x)
        line[x] = static_cast<std::uint8_t>(Luminance(row[3 * x + 2], row[3 * x + 1], row[3 * x]));
      return;
    case TiffOutput::Rgb:
      for (int x = 0; x < width; ++x) {
        // The buffer stores blue, green, red and the file wants red first. For x = 2, line[6] to
        // line[8] come from row[8], row[7] and row[6].
        line[3 * x] = row[3 * x + 2];
        line[3 * x + 1] = row[3 * x + 1];
        line[3 * x + 2] = row[3 * x];
      }
      return;
    case TiffOutput::Rgba: {
      for (int x = 0; x < width; ++x) {
        line[4 * x] = row[3 * x + 2];
        line[4 * x + 1] = row[3 * x + 1];
        line[4 * x + 2] = row[3 * x];
      }
      // Taken from the caller's bitmap, not from `source`, which may be a converted copy.
      // ChooseOutput picks Rgba only when this bitmap has alpha.
      const std::uint8_t* alpha = original.Alpha().Row(y);
      for (int x = 0; x < width; ++x) line[4 * x + 3] = alpha[x];
      return;
    }
  }
}

// Must equal the row size libtiff derives from the tags, because TIFFWriteScanline gets no length
// and would read past a shorter buffer. Width 10 gives 2, 10, 30 or 40 bytes. Widening before the
// multiplication keeps large widths from overflowing int.
std::size_t LineBytes(TiffOutput output, int width) {
  switch (output) {
    case TiffOutput::Bilevel: return static_cast<std::size_t>((width + 7) / 8);
    case TiffOutput::Grey: return static_cast<std::size_t>(width);
    case TiffOutput::Rgb: return static_cast<std::size_t>(width) * 3;
    case TiffOutput::Rgba:
    default: return static_cast<std::size_t>(width) * 4;
  }
}

// libtiff's one-dimensional fax decoder (4.5) overflows its run table on a
// row in which every pixel starts a new run from a black first pixel (the
// row's empty white run first, then as many runs as pixels), when the width
// is a multiple of 32: such a page written 1-D reads back nowhere,
// here or in any program on the same library. It is written 2-D instead,
// which every fax reader decodes and which keeps every pixel.
bool OneDimensionalFaxReadsBack(TIEBitmap& source, TIEBitmap& original, const TiffCoding& coding) {
  const bool oneDimensional = coding.compression == COMPRESSION_CCITTRLE ||
                              (coding.compression == COMPRESSION_CCITTFAX3 && coding.t4Options == 0);
  if (!oneDimensional || source.Width() % 32 != 0) return true;
  std::vector<std::uint8_t> line(LineBytes(TiffOutput::Bilevel, source.Width()));
  for (int y = 0; y < source.Height(); ++y) {
    PackRow(source, original, TiffOutput::Bilevel, y, line);
    // Min-is-white: 1 is black, so 1010... is a black pixel, then white...
    if (std::all_of(line.begin(), line.end(), [](std::uint8_t byte) { return byte == 0xAA; })) return false;
  }
  return true;
}

}  // namespace

void WriteTiffFile(IOWriteContext& ctx) {
  TIEBitmap& bitmap = ctx.Bitmap();
  if (bitmap.Width() <= 0 || bitmap.Height() <= 0) throw IOCodecError("empty image");
  TiffCoding coding = CodingOf(ChooseCompression(ctx));
  const TiffOutput output = ChooseOutput(ctx, coding);
  TIEBitmap scratch;
  TIEBitmap& source = WithKind(bitmap, scratch, output == TiffOutput::Bilevel ? ieBW1 : ieRGB24);
  RowAccessScope readOnly(source, ieRowRead);
  if (!OneDimensionalFaxReadsBack(source, bitmap, coding)) coding = {COMPRESSION_CCITTFAX3, GROUP3OPT_2DENCODING};
  TiffStream stream(ctx.Output());
  TIFF* tiff = stream.Handle();
  if (tiff == nullptr) throw IOCodecError(stream.Error("TIFF writer could not start"));
  SetTags(tiff, ctx, output, coding);
  std::vector<std::uint8_t> line(LineBytes(output, bitmap.Width()));
  for (int y = 0; y < bitmap.Height(); ++y) {
    PackRow(source, bitmap, output, y, line);
    if (TIFFWriteScanline(tiff, line.data(), static_cast<std::uint32_t>(y), 0) < 0) {
      throw IOCodecError(stream.Error("TIFF write error"));
    }
    ctx.ReportRows(y + 1, bitmap.Height());
  }
  if (!TIFFWriteDirectory(tiff) || !stream.Close()) throw IOCodecError(stream.Error("TIFF write error"));
}

}  // namespace vorn
