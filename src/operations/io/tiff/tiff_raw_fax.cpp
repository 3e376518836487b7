// Headerless CCITT Group 3 fax data, as fax programs store a page in .fax,
// .g3n (normal resolution) and .g3f (fine resolution) files.
//
// The data says neither its coding (1-D or 2-D), its bit order nor its row
// count, so libtiff decodes it from a synthetic TIFF header with each
// combination, and the one that decodes the most rows wins. The page is
// taken to be the standard fax width of 1728 pixels.
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "operations/io/codec_registry.h"
#include "operations/io/io_error.h"
#include "operations/io/le_bytes.h"
#include "operations/io/tiff/tiff_parts.h"
#include "operations/io/tiff/tiff_stream.h"

namespace vorn {
namespace {

constexpr std::uint32_t kFaxWidth = 1728;
constexpr std::uint32_t kFaxRowBytes = kFaxWidth / 8;
// Horizontal resolution of every fax; vertical is 98 (normal) or 196 (fine).
constexpr int kFaxDpiX = 204;
constexpr int kFaxDpiYNormal = 98;
constexpr int kFaxDpiYFine = 196;

struct FaxCoding {
  std::uint16_t fillOrder;
  std::uint32_t t4Options;
};

constexpr std::array<FaxCoding, 4> kCodings = {{
    {FILLORDER_MSB2LSB, 0},
    {FILLORDER_LSB2MSB, 0},
    {FILLORDER_MSB2LSB, GROUP3OPT_2DENCODING},
    {FILLORDER_LSB2MSB, GROUP3OPT_2DENCODING},
}};

class TiffHeaderBuilder {
 public:
  void Entry(std::uint16_t tag, std::uint16_t type, std::uint32_t value) {
    Put16(tag);
    Put16(type);
    Put32(1);
    if (type == TIFF_SHORT) {
      Put16(static_cast<std::uint16_t>(value));
      Put16(0);
    } else {
      Put32(value);
    }
  }
  void Put16(std::uint16_t v) { PutLE16(bytes, v); }
  void Put32(std::uint32_t v) { PutLE32(bytes, v); }
  std::vector<std::uint8_t> bytes;
};

// A little-endian TIFF whose single strip is the raw data.
std::vector<std::uint8_t> WrapInTiff(const std::vector<std::uint8_t>& data, std::uint32_t rows,
                                     const FaxCoding& coding) {
  constexpr std::uint16_t kEntries = 11;
  constexpr std::uint32_t kIfdOffset = 8;
  constexpr std::uint32_t kDataOffset = kIfdOffset + 2 + kEntries * 12 + 4;
  TiffHeaderBuilder b;
  b.bytes = {'I', 'I', 42, 0};
  b.Put32(kIfdOffset);
  b.Put16(kEntries);
  b.Entry(TIFFTAG_IMAGEWIDTH, TIFF_LONG, kFaxWidth);
  b.Entry(TIFFTAG_IMAGELENGTH, TIFF_LONG, rows);
  b.Entry(TIFFTAG_BITSPERSAMPLE, TIFF_SHORT, 1);
  b.Entry(TIFFTAG_COMPRESSION, TIFF_SHORT, COMPRESSION_CCITTFAX3);
  b.Entry(TIFFTAG_PHOTOMETRIC, TIFF_SHORT, PHOTOMETRIC_MINISWHITE);
  b.Entry(TIFFTAG_FILLORDER, TIFF_SHORT, coding.fillOrder);
  b.Entry(TIFFTAG_STRIPOFFSETS, TIFF_LONG, kDataOffset);
  b.Entry(TIFFTAG_SAMPLESPERPIXEL, TIFF_SHORT, 1);
  b.Entry(TIFFTAG_ROWSPERSTRIP, TIFF_LONG, rows);
  b.Entry(TIFFTAG_STRIPBYTECOUNTS, TIFF_LONG, static_cast<std::uint32_t>(data.size()));
  b.Entry(TIFFTAG_GROUP3OPTIONS, TIFF_LONG, coding.t4Options);
  b.Put32(0);
  b.bytes.insert(b.bytes.end(), data.begin(), data.end());
  return b.bytes;
}

// Rows (min-is-white, as decoded) up to the first error or the end of data.
std::vector<std::uint8_t> DecodeRows(const std::vector<std::uint8_t>& data, const FaxCoding& coding) {
  // A 2-D row identical to the one above can take a single bit.
  const std::uint64_t maxRows = std::min<std::uint64_t>(data.size() * 8 + 1, kMaxImagePixels / kFaxWidth);
  const std::vector<std::uint8_t> file = WrapInTiff(data, static_cast<std::uint32_t>(maxRows), coding);
  TiffStream stream(file);
  std::vector<std::uint8_t> rows;
  if (stream.Handle() == nullptr) return rows;
  std::vector<std::uint8_t> line(kFaxRowBytes);
  for (std::uint32_t y = 0; y < maxRows; ++y) {
    stream.ClearWarnings();
    if (TIFFReadScanline(stream.Handle(), line.data(), y, 0) < 0 || stream.HasError()) break;
    // libtiff pads a row cut short by the end of the data and warns.
    if (stream.WarnedAbout("Premature EOF")) break;
    rows.insert(rows.end(), line.begin(), line.end());
  }
  return rows;
}

}  // namespace

void ReadRawFax(IOReadContext& ctx) {
  const std::vector<std::uint8_t> data = ctx.Input().ReadRest();
  if (data.empty()) throw IOCodecError("the fax file is empty");
  std::vector<std::uint8_t> best;
  FaxCoding bestCoding = kCodings[0];
  for (const FaxCoding& coding : kCodings) {
    std::vector<std::uint8_t> rows = DecodeRows(data, coding);
    if (rows.size() > best.size()) {
      best = std::move(rows);
      bestCoding = coding;
    }
  }
  if (best.empty()) throw IOCodecError("no fax rows could be decoded");
  TIOParamsVals& params = ctx.Params();
  params.BitsPerSample = 1;
  params.SamplesPerPixel = 1;
  params.DpiX = kFaxDpiX;
  params.DpiY = ExtensionOf(ctx.FileName()) == ".g3n" ? kFaxDpiYNormal : kFaxDpiYFine;
  params.TIFF_Compression = CompressionOfTag(COMPRESSION_CCITTFAX3, bestCoding.t4Options);
  const int height = static_cast<int>(best.size() / kFaxRowBytes);
  ctx.AllocateImage(static_cast<int>(kFaxWidth), height, ieBW1);
  for (int y = 0; y < height; ++y) {
    // Fax marks black with 1, the buffer marks white.
    const std::uint8_t* source = best.data() + static_cast<std::size_t>(y) * kFaxRowBytes;
    std::uint8_t* row = ctx.Bitmap().Row(y);
    for (std::uint32_t i = 0; i < kFaxRowBytes; ++i) row[i] = static_cast<std::uint8_t>(~source[i]);
    ctx.ReportRows(y + 1, height);
  }
}

}  // namespace vorn
