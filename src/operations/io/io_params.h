// TIOParamsVals: the image file parameters a load fills and the next save
// through the same TImageIO reads back.
//
// Plain data owned by its TImageIO; copyable so a dialog can restore it after
// Cancel. No thread safety of its own: it belongs to the thread that owns the
// TImageIO. A load calls ResetFileInfo() first, so the writer options
// (JPEG quality, DCT method, smoothing, optimisation and the per-format
// writer options) survive any sequence of loads and saves.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/bitmap/pixel_kind.h"

namespace vorn {

// One value per row of the format table; a file type is what a load read.
enum class IOFileType : std::uint8_t {
  ioUnknown,
  ioJPEG,
  ioJP2,
  ioJ2K,
  ioPNG,
  ioTIFF,
  ioPCX,
  ioDCX,
  ioGIF,
  ioWMF,
  ioEMF,
  ioBMP,
  ioCUR,
  ioICO,
  ioTGA,
  ioPXM,
  ioWBMP,
  ioAVI,
  ioRAW,
  ioPS,
  ioPDF,
  ioWEBP,
  ioAVIF,
  ioHEIF,
  ioJXL,
};

enum class IOJPEGColorSpace : std::uint8_t { ioJPEG_GRAYLEV, ioJPEG_YCbCr, ioJPEG_CMYK, ioJPEG_YCbCrK, ioJPEG_RGB };
enum class IOJPEGDCTMethod : std::uint8_t { ioJPEG_ISLOW, ioJPEG_IFAST, ioJPEG_FLOAT };
enum class IOBMPVersion : std::uint8_t { ioBMP_BM3, ioBMP_BMOS2V1, ioBMP_BMOS2V2 };
enum class IOPNGFilter : std::uint8_t {
  ioPNG_FILTER_NONE,
  ioPNG_FILTER_SUB,
  ioPNG_FILTER_UP,
  ioPNG_FILTER_AVG,
  ioPNG_FILTER_PAETH,
  ioPNG_FILTER_ALL
};
enum class IOTIFFCompression : std::uint8_t {
  ioTIFF_UNCOMPRESSED,
  ioTIFF_CCITT1D,
  ioTIFF_G3FAX1D,
  ioTIFF_G3FAX2D,
  ioTIFF_G4FAX,
  ioTIFF_LZW,
  ioTIFF_OLDJPEG,
  ioTIFF_JPEG,
  ioTIFF_PACKBITS,
  ioTIFF_ZIP,
};

// A JPEG marker segment as stored in the file: COM (0xFE) or APPn
// (0xE0 + n), payload without the marker and length bytes.
struct IOMarker {
  std::uint8_t code = 0;
  std::vector<std::uint8_t> data;
  friend bool operator==(const IOMarker&, const IOMarker&) = default;
};

inline constexpr std::uint8_t kMarkerCOM = 0xFE;
inline constexpr std::uint8_t kMarkerAPP0 = 0xE0;
inline constexpr std::uint8_t kMarkerAPP1 = 0xE1;
inline constexpr std::uint8_t kMarkerAPP13 = 0xED;
inline constexpr std::uint8_t kMarkerAPP14 = 0xEE;
inline constexpr std::uint8_t kMarkerAPP15 = 0xEF;

// EXIF information as its TIFF-structured block (what follows "Exif\0\0" in
// an APP1 marker). Kept as bytes so that a file loaded and saved again
// carries its EXIF unchanged, tags this program does not know included.
struct IOExif {
  std::vector<std::uint8_t> data;
  bool Empty() const { return data.empty(); }
  friend bool operator==(const IOExif&, const IOExif&) = default;
};

// One IPTC-IIM dataset (record:dataset, e.g. 2:120 for the caption).
struct IOIptcEntry {
  std::uint8_t record = 2;
  std::uint8_t dataset = 0;
  std::vector<std::uint8_t> value;
  friend bool operator==(const IOIptcEntry&, const IOIptcEntry&) = default;
};

// IPTC information; `changed` is set by whoever edits the entries so that
// the JPEG writer rebuilds the APP13 marker from them.
struct IOIptc {
  std::vector<IOIptcEntry> entries;
  bool changed = false;
  friend bool operator==(const IOIptc&, const IOIptc&) = default;
};

struct TIOParamsVals {
  // --- file information: reset by every load, then filled from the file ---
  std::string FileName;
  IOFileType FileType = IOFileType::ioUnknown;
  int Width = 0;  // as announced by the file
  int Height = 0;
  // Colour samples without alpha: 1 grey, bilevel or palette, 3 RGB, 4 CMYK.
  int BitsPerSample = 8;
  int SamplesPerPixel = 3;
  int DpiX = 300;
  int DpiY = 300;
  // Multi-image files (TIFF, GIF, ICO, DCX): which image a load reads, and
  // how many the file holds.
  int ImageIndex = 0;
  int ImageCount = 0;
  std::vector<IOMarker> JPEG_MarkerList;
  IOExif EXIF;
  IOIptc IPTC;
  std::vector<std::string> Comments;
  std::vector<std::uint8_t> ICCProfile;

  // --- filled by a load of their own format, used by its writer ---
  IOJPEGColorSpace JPEG_ColorSpace = IOJPEGColorSpace::ioJPEG_YCbCr;
  bool JPEG_Progressive = false;
  IOBMPVersion BMP_Version = IOBMPVersion::ioBMP_BM3;
  bool BMP_Compression = false;  // RLE4 at 4 bits, RLE8 at 8 bits

  // --- reader options: never touched by a load ---
  // JPEG only: when above 0, the decoder scales the picture down by a half,
  // a quarter or an eighth while it decodes, as far as the longer side stays
  // at least this long (Width and Height still give the file's size). For
  // thumbnails, which are never saved.
  int JPEG_DecodeAtLeast = 0;

  // --- writer options: never touched by a load ---
  int JPEG_Quality = 80;  // 1..100
  IOJPEGDCTMethod JPEG_DCTMethod = IOJPEGDCTMethod::ioJPEG_ISLOW;
  bool JPEG_OptimalHuffman = false;
  int JPEG_Smooth = 0;  // 0..100
  bool PNG_Interlaced = false;
  IOPNGFilter PNG_Filter = IOPNGFilter::ioPNG_FILTER_NONE;
  int PNG_Compression = 5;  // zlib level 0..9
  RgbTriple Background;     // bKGD of PNG files, black by default
  // Off in the window, which writes exactly the chunks and tags the format
  // rules name. When on, JPEG, PNG and TIFF writers embed ICCProfile (an RGB
  // one; a profile that does not describe the written pixels is left out),
  // so a picture's colours mean the same after the save.
  bool EmbedICCProfile = false;

  // Per-format options other codecs read and fill; this program never sets
  // them, so they keep the published defaults or what the last load put.
  IOTIFFCompression TIFF_Compression = IOTIFFCompression::ioTIFF_UNCOMPRESSED;
  int TIFF_JPEGQuality = 80;
  bool GIF_Interlaced = false;
  bool GIF_Transparent = false;
  RgbTriple GIF_TranspColor;
  int PCX_Version = 5;
  bool PCX_Compression = true;  // run-length encoding, the only PCX scheme
  bool TGA_Compressed = false;
  std::string TGA_Descriptor;
  std::string TGA_Author;
  double J2000_Rate = 1.0;  // 1 = lossless
  int PS_PaperWidth = 595;  // points, A4
  int PS_PaperHeight = 842;
  std::string PS_Title;
  int PDF_PaperWidth = 595;
  int PDF_PaperHeight = 842;
  std::string PDF_Title;
  std::string PDF_Author;

  // Writer options of today's web and camera formats.
  int WEBP_Quality = 80;  // 0..100, lossy
  bool WEBP_Lossless = false;
  int AVIF_Quality = 60;  // 0..100
  int AVIF_Speed = 6;     // 0 slowest and smallest .. 10 fastest
  bool AVIF_Lossless = false;
  double JXL_Distance = 1.0;  // 0 lossless, 1 visually lossless .. 25

  // Back to the defaults every load starts from; writer options stay.
  void ResetFileInfo();
};

}  // namespace vorn
