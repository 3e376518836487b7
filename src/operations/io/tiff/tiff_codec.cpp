// TIFF (.tif .tiff) and fax (.fax .g3n .g3f): a fax file that is a TIFF is
// read as one; one without a TIFF header is read as raw Group 3 data.
#include <array>
#include <cstdint>
#include <string>

#include "operations/io/codec_module.h"
#include "operations/io/codec_registry.h"
#include "operations/io/tiff/tiff_parts.h"

namespace vorn {
namespace {

// Checks the byte order mark and the version in that byte order: 42 for classic TIFF, 43 for
// BigTIFF. Fewer than 4 bytes count as no TIFF.
bool StartsLikeTiff(IOInput& input) {
  std::array<std::uint8_t, 4> magic{};
  const bool read = input.ReadExact(magic.data(), magic.size());
  // Rewinds even after a failed read, because the chosen reader must see the data from its first
  // byte.
  input.Seek(0);
  if (!read) return false;
  const bool little = magic[0] == 'I' && magic[1] == 'I' && (magic[2] == 42 || magic[2] == 43) && magic[3] == 0;
  const bool big = magic[0] == 'M' && magic[1] == 'M' && magic[2] == 0 && (magic[3] == 42 || magic[3] == 43);
  return little || big;
}

void ReadTiff(IOReadContext& ctx) {
  // Only fax extensions are probed. A .tif without a valid header still goes to ReadTiffFile and
  // is never taken for raw fax data.
  if (IsFaxExtension(ExtensionOf(ctx.FileName())) && !StartsLikeTiff(ctx.Input())) {
    ReadRawFax(ctx);
  } else {
    ReadTiffFile(ctx);
  }
}

}  // namespace

// Compares exactly, so the extension must come with its dot and in lower case.
bool IsFaxExtension(const std::string& extension) {
  return extension == ".fax" || extension == ".g3n" || extension == ".g3f";
}

// `t4Options` matters only for Group 3, where its 2-D bit separates the two codings.
IOTIFFCompression CompressionOfTag(std::uint16_t tag, std::uint32_t t4Options) {
  switch (tag) {
    case COMPRESSION_CCITTRLE: return IOTIFFCompression::ioTIFF_CCITT1D;
    case COMPRESSION_CCITTFAX3:
      return (t4Options & GROUP3OPT_2DENCODING) != 0 ? IOTIFFCompression::ioTIFF_G3FAX2D
                                                     : IOTIFFCompression::ioTIFF_G3FAX1D;
    case COMPRESSION_CCITTFAX4: return IOTIFFCompression::ioTIFF_G4FAX;
    case COMPRESSION_LZW: return IOTIFFCompression::ioTIFF_LZW;
    case COMPRESSION_OJPEG: return IOTIFFCompression::ioTIFF_OLDJPEG;
    case COMPRESSION_JPEG: return IOTIFFCompression::ioTIFF_JPEG;
    case COMPRESSION_PACKBITS: return IOTIFFCompression::ioTIFF_PACKBITS;
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE: return IOTIFFCompression::ioTIFF_ZIP;
    // Covers uncompressed files and also every tag without a counterpart above.
    default: return IOTIFFCompression::ioTIFF_UNCOMPRESSED;
  }
}

// Registers ReadTiff rather than ReadTiffFile, so that fax files pass the header check first.
VORN_CODEC_MODULE({IOFileType::ioTIFF, ReadTiff, WriteTiffFile})

}  // namespace vorn
