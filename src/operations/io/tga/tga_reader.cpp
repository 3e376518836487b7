/*
 * Decodes a Targa file into a 24-bit bitmap, with alpha when it is in use. ReadTga parses the
 * header, jumps to the end of the file for the footer and extension area, then goes back to read
 * the ID, colour map and pixels in file order. Each row passes from TgaPixelStream as stored bytes
 * through DecodeRow to StoreRow, which places it in the bitmap. The stream keeps its packet state
 * between rows, so rows must be read in sequence. Alpha is judged twice: by UsesAlpha from the
 * declarations before decoding, and by SettleAlpha from the decoded values afterwards.
 */
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "operations/io/alpha_summary.h"
#include "operations/io/buffered_reader.h"
#include "operations/io/compressed_image.h"
#include "operations/io/io_error.h"
#include "operations/io/le_bytes.h"
#include "operations/io/tga/tga_codec.h"
#include "operations/io/tga/tga_header.h"

namespace vorn {
namespace {

constexpr char kFooterSignature[] = "TRUEVISION-XFILE.";  // with its NUL: 18 bytes
constexpr int kExtensionBytes = 495;
constexpr int kAuthorAt = 2;
constexpr int kAuthorBytes = 41;
// The last byte of the area, so a shorter area cannot hold it.
constexpr int kAttributesAt = 494;

struct BgraQuad {
  std::uint8_t b = 0, g = 0, r = 0, a = 255;
};

// 5-bit channels widen by repeating their top bits, so 31 becomes 255.
std::uint8_t Expand5(int value) { return static_cast<std::uint8_t>(value << 3 | value >> 2); }

// A 15, 16, 24 or 32-bit colour as stored in pixels and colour maps; the top
// bit of a 16-bit colour is its attribute (alpha) bit.
BgraQuad DirectColour(const std::uint8_t* p, int bits) {
  if (bits == 24) return {p[0], p[1], p[2], 255};
  if (bits == 32) return {p[0], p[1], p[2], p[3]};
  // For example, the bytes 1F 80 make 0x801F: blue 31 widens to 255, green and red are 0, and the
  // set top bit gives alpha 255. With 15 bits the top bit is ignored and the colour is opaque.
  const int word = GetLE16(p);
  const auto alpha = static_cast<std::uint8_t>(bits == 16 && (word & 0x8000) == 0 ? 0 : 255);
  return {Expand5(word & 31), Expand5(word >> 5 & 31), Expand5(word >> 10 & 31), alpha};
}

// Stops at the first NUL or at `length`, so a completely filled field needs no terminator.
std::string TextOf(const std::uint8_t* bytes, std::size_t length) {
  const auto* end = std::find(bytes, bytes + length, std::uint8_t{0});
  return std::string(bytes, end);
}

// The TGA 2.0 footer and extension area, when the file has them.
TgaExtension ReadExtension(IOInput& input) {
  TgaExtension extension;
  std::array<std::uint8_t, kTgaFooterBytes> footer{};
  // The signature fills bytes 8 to 25 of the footer, and the comparison includes its NUL. A file
  // without it is no error; it just declares nothing.
  if (!input.Seek(input.Size() - kTgaFooterBytes) || !input.ReadExact(footer.data(), footer.size()) ||
      std::memcmp(footer.data() + 8, kFooterSignature, sizeof kFooterSignature) != 0) {
    return extension;
  }
  // Kept in 64 bits so that adding kExtensionBytes to a large 32-bit offset cannot wrap past the
  // size check.
  const std::int64_t offset = GetLE32(footer.data());
  std::vector<std::uint8_t> area(kExtensionBytes);
  // An offset of 0 means no area. One that would pass the end of the file, or that states a size
  // below 495, is ignored whole, so its author and alpha use stay unset.
  if (offset == 0 || offset + kExtensionBytes > input.Size() || !input.Seek(offset) ||
      !input.ReadExact(area.data(), area.size()) || GetLE16(area.data()) < kExtensionBytes) {
    return extension;
  }
  extension.author = TextOf(area.data() + kAuthorAt, kAuthorBytes);
  const int attributes = area[kAttributesAt];
  // Values above 4 leave the use Undeclared, and the header's alpha bits then decide in UsesAlpha.
  if (attributes <= 2) extension.attributes = TgaAttributes::NoAlpha;
  if (attributes == 3 || attributes == 4) extension.attributes = TgaAttributes::Alpha;
  return extension;
}

class ColourMap {
 public:
  // `entryAlpha`: whether the entries' alpha is in use.
  void Read(IOInput& input, const TgaHeader& header, bool entryAlpha) {
    // The map is read even when the image does not use it, because that moves the input on to the
    // pixels. Without a map MapBytes() is 0 and nothing is consumed.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(header.MapBytes()));
    if (!input.ReadExact(bytes.data(), bytes.size())) throw IOCodecError("TGA colour map truncated");
    if (header.kind != TgaKind::ColourMapped) return;
    first_ = header.mapFirst;
    entries_.resize(static_cast<std::size_t>(header.mapLength));
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      entries_[i] = DirectColour(&bytes[i * static_cast<std::size_t>(header.MapEntryBytes())], header.mapEntryBits);
      // Once the entries are made opaque, transparency can come only from indices outside the map.
      if (!entryAlpha) entries_[i].a = 255;
    }
  }

  // Indices the map does not cover have no colour: they read as
  // transparent black.
  BgraQuad At(int index) const {
    // With first_ 16 and 4 entries, indices 16 to 19 are covered; 15 gives -1 and 20 gives 4, both
    // outside.
    const int k = index - first_;
    return k >= 0 && k < static_cast<int>(entries_.size()) ? entries_[static_cast<std::size_t>(k)]
                                                           : BgraQuad{0, 0, 0, 0};
  }

 private:
  int first_ = 0;
  std::vector<BgraQuad> entries_;
};

// Pixels in file order; run-length packets may run on into the next row,
// and pixels beyond the picture's last are ignored.
class TgaPixelStream {
 public:
  TgaPixelStream(BufferedReader& reader, const TgaHeader& header)
      : reader_(reader), pixelBytes_(static_cast<std::size_t>(header.PixelBytes())), runLength_(header.runLength) {}

  // Returns false when the data ends before `count` pixels. `out` must have room for count *
  // pixelBytes_ bytes.
  bool Read(std::uint8_t* out, int count) {
    if (!runLength_) return reader_.Bytes(out, static_cast<std::size_t>(count) * pixelBytes_);
    while (count > 0) {
      if (left_ == 0 && !StartPacket()) return false;
      // Takes the smaller of what the packet still holds and what the caller still needs. With 100
      // pixels left and a row of 60, 60 are delivered and 40 wait for the next call.
      const int n = std::min(left_, count);
      const std::size_t bytes = static_cast<std::size_t>(n) * pixelBytes_;
      if (repeat_) {
        for (int i = 0; i < n; ++i) std::memcpy(out + static_cast<std::size_t>(i) * pixelBytes_, value_, pixelBytes_);
      } else if (!reader_.Bytes(out, bytes)) {
        return false;
      }
      out += bytes;
      count -= n;
      left_ -= n;
    }
    return true;
  }

 private:
  bool StartPacket() {
    std::uint8_t packet = 0;
    if (!reader_.Byte(packet)) return false;
    // The low seven bits store the length less one: 0x83 repeats one pixel 4 times, 0x03 announces
    // 4 raw pixels.
    left_ = (packet & 0x7F) + 1;
    repeat_ = (packet & 0x80) != 0;
    // A repeat packet's single pixel is fetched at once; raw pixels stay in the reader until Read
    // copies them.
    return !repeat_ || reader_.Bytes(value_, pixelBytes_);
  }

  BufferedReader& reader_;
  std::size_t pixelBytes_;
  bool runLength_;
  int left_ = 0;
  bool repeat_ = false;
  // Holds the widest pixel the header check accepts. It is a member because a repeat packet may
  // continue in a later call.
  std::uint8_t value_[4] = {};
};

// Turns one row of stored pixels into blue, green, red and alpha.
void DecodeRow(const TgaHeader& header, const ColourMap& map, const std::uint8_t* raw, std::vector<BgraQuad>& out) {
  const std::size_t width = out.size();
  switch (header.kind) {
    case TgaKind::Grey:
      for (std::size_t x = 0; x < width; ++x) {
        const std::uint8_t* p = raw + x * static_cast<std::size_t>(header.PixelBytes());
        // In 16-bit grey the first byte is the level and the second its alpha.
        out[x] = {p[0], p[0], p[0], header.pixelBits == 16 ? p[1] : std::uint8_t{255}};
      }
      break;
    case TgaKind::TrueColour:
      for (std::size_t x = 0; x < width; ++x) {
        out[x] = DirectColour(raw + x * static_cast<std::size_t>(header.PixelBytes()), header.pixelBits);
      }
      break;
    case TgaKind::ColourMapped:
      for (std::size_t x = 0; x < width; ++x) {
        out[x] = map.At(header.pixelBits == 8 ? raw[x] : GetLE16(raw + 2 * x));
      }
      break;
  }
}

// Whether the stored colours can hold alpha at all.
bool CanHoldAlpha(const TgaHeader& header) {
  switch (header.kind) {
    case TgaKind::Grey: return header.pixelBits == 16;
    case TgaKind::TrueColour: return header.pixelBits == 16 || header.pixelBits == 32;
    // The entries count here, not the indices: 16-bit indices into 24-bit entries carry no alpha.
    case TgaKind::ColourMapped: return header.mapEntryBits == 16 || header.mapEntryBits == 32;
  }
  return false;
}

// A declaration in the extension area overrides the header's alpha bits, but cannot give alpha to
// a depth without room for it. A 32-bit file with no declaration and 0 alpha bits yields false,
// and its fourth byte is then ignored.
bool UsesAlpha(const TgaHeader& header, const TgaExtension& extension) {
  if (!CanHoldAlpha(header) || extension.attributes == TgaAttributes::NoAlpha) return false;
  return extension.attributes == TgaAttributes::Alpha || header.alphaBits > 0;
}

// `row` takes 3 bytes a pixel. When mirrored, a width of 4 fills x 0 from pixel 3. A null `alpha`
// discards the decoded alpha.
void StoreRow(const std::vector<BgraQuad>& pixels, bool mirrored, std::uint8_t* row, std::uint8_t* alpha) {
  const std::size_t width = pixels.size();
  for (std::size_t x = 0; x < width; ++x) {
    const BgraQuad& p = pixels[mirrored ? width - 1 - x : x];
    row[3 * x] = p.b;
    row[3 * x + 1] = p.g;
    row[3 * x + 2] = p.r;
    if (alpha != nullptr) alpha[x] = p.a;
  }
}

// Colour-mapped files report one sample, like grey ones. WriteTga takes that as a wish for grey,
// but still saves colour if any pixel has it.
void FillParams(TIOParamsVals& params, const TgaHeader& header, const std::string& id, const TgaExtension& ext) {
  const bool fiveBitColour = header.kind == TgaKind::TrueColour && header.pixelBits <= 16;
  params.BitsPerSample = fiveBitColour ? 5 : 8;
  params.SamplesPerPixel = header.kind == TgaKind::TrueColour ? 3 : 1;
  params.TGA_Compressed = header.runLength;
  params.TGA_Descriptor = id;
  params.TGA_Author = ext.author;
}

void AllocateTgaImage(IOReadContext& ctx, const TgaHeader& header) {
  const std::int64_t pixelBytes = header.PixelBytes();
  if (header.runLength) {
    // A run packet covers at most 128 pixels with one header and one pixel.
    const std::int64_t packets = (std::int64_t{header.width} + kTgaMaxRun - 1) / kTgaMaxRun;
    // For 300 pixels of 24 bits this is 3 packets of 4 bytes, so 12.
    AllocateCompressedImage(ctx, header.width, header.height, ieRGB24, packets * (1 + pixelBytes));
  } else {
    ctx.AllocateUncompressedImage(header.width, header.height, ieRGB24, pixelBytes * header.width);
  }
}

// An alpha channel of zeros in a file that does not declare its alpha is
// an unused one (many writers leave it so), not an invisible picture.
void SettleAlpha(TIEBitmap& bitmap, const TgaExtension& extension) {
  if (!bitmap.HasAlpha()) return;
  const AlphaSummary summary = SummariseAlpha(bitmap.Alpha());
  // A fully transparent channel survives only when the extension area declares alpha; a fully
  // opaque one is dropped in either case as it adds nothing.
  if (summary.allOpaque || (summary.allTransparent && extension.attributes == TgaAttributes::Undeclared)) {
    bitmap.DropAlpha();
  }
}

}  // namespace

void ReadTga(IOReadContext& ctx) {
  IOInput& input = ctx.Input();
  std::array<std::uint8_t, kTgaHeaderBytes> headerBytes{};
  if (!input.ReadExact(headerBytes.data(), headerBytes.size())) throw IOCodecError("TGA header truncated");
  const TgaHeader header = ParseTgaHeader(headerBytes.data());
  const TgaExtension extension = ReadExtension(input);

  std::vector<std::uint8_t> id(static_cast<std::size_t>(header.idLength));
  // ReadExtension has moved the input, so it must return to the end of the header. The ID, map and
  // pixels then follow one another without further seeks.
  if (!input.Seek(kTgaHeaderBytes) || !input.ReadExact(id.data(), id.size())) throw IOCodecError("TGA truncated");
  FillParams(ctx.Params(), header, TextOf(id.data(), id.size()), extension);
  const bool fileAlpha = UsesAlpha(header, extension);
  ColourMap map;
  map.Read(input, header, fileAlpha);

  AllocateTgaImage(ctx, header);
  TIEBitmap& bitmap = ctx.Bitmap();
  // Colour-mapped images get alpha rows even when the file's alpha is unused, since uncovered
  // indices decode as transparent. If none occur, SettleAlpha drops the channel.
  const bool withAlpha = fileAlpha || header.kind == TgaKind::ColourMapped;
  BufferedReader reader(input, input.Size());
  TgaPixelStream stream(reader, header);
  std::vector<std::uint8_t> raw(static_cast<std::size_t>(header.width) * header.PixelBytes());
  std::vector<BgraQuad> pixels(static_cast<std::size_t>(header.width));
  for (int fileRow = 0; fileRow < header.height; ++fileRow) {
    if (!stream.Read(raw.data(), header.width)) throw IOCodecError("TGA data truncated");
    DecodeRow(header, map, raw.data(), pixels);
    // With a height of 4, file row 0 of a bottom-up file lands on y 3.
    const int y = header.topDown ? fileRow : header.height - 1 - fileRow;
    StoreRow(pixels, header.rightToLeft, bitmap.Row(y), withAlpha ? bitmap.Alpha().Row(y) : nullptr);
    ctx.ReportRows(fileRow + 1, header.height);
  }
  SettleAlpha(bitmap, extension);
}

}  // namespace vorn
