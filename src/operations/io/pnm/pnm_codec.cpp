// Portable any-map (.pxm .ppm .pgm .pbm): ASCII and binary P1-P6 are read;
// binary P4, P5 or P6 is written, chosen by the extension (".pxm": the type
// that fits the buffer and the parameters).
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "operations/io/codec.h"
#include "operations/io/codec_registry.h"
#include "operations/io/io_convert.h"
#include "operations/io/io_error.h"

namespace vorn {
namespace {

// Largest maximum value a header may state, the most that a two-byte sample can hold. ASCII
// parsing uses the number above it as its ceiling.
constexpr int kMaxSampleValue = 65535;

struct PnmHeader {
  int type = 0;  // 1..6 as in "P1".."P6"
  int width = 0;
  int height = 0;
  // Bitmaps have no maximum value in their header and keep this 1; the other types replace it with
  // 1 to 65535.
  int maxValue = 1;

  // Types come in ASCII and binary pairs: 1 and 4 are bitmaps, 2 and 5 grey, 3 and 6 colour.
  bool Bilevel() const { return type == 1 || type == 4; }
  bool Binary() const { return type >= 4; }
  int Channels() const { return type == 3 || type == 6 ? 3 : 1; }
};

// Header tokens: decimal numbers separated by whitespace and "#" comments.
class HeaderScanner {
 public:
  explicit HeaderScanner(IOInput& input) : input_(input) {}

  // Takes a single byte per call, so that after the last header number the input stands exactly at
  // the first pixel byte.
  int Next() {
    unsigned char c = 0;
    return input_.Read(&c, 1) == 1 ? c : EOF;
  }

  // `last` is the maximum value (or height of a bitmap): exactly one
  // whitespace character must end it, because the pixels follow. Earlier
  // numbers may run straight into a comment.
  std::int64_t Number(const char* what, bool last) {
    int c = SkipSpaceAndComments();
    if (c == EOF || !std::isdigit(c)) throw IOCodecError(std::string("PNM header: no ") + what);
    std::int64_t value = 0;
    while (c != EOF && std::isdigit(c)) {
      value = value * 10 + (c - '0');
      // Checked after every digit: the value is at most 0x7fffffff before the next multiplication,
      // which std::int64_t holds easily, and the callers' casts to int lose nothing.
      if (value > 0x7fffffff) throw IOCodecError(std::string("PNM header: ") + what + " out of range");
      c = Next();
    }
    // In "12#note" the comment is skipped to its line end. After the last number a "#" falls
    // through to the error below instead, since the bytes behind it could already be pixels. End
    // of input is accepted as an ending here.
    if (c == '#' && !last) {
      while (c != EOF && c != '\n' && c != '\r') c = Next();
    } else if (c != EOF && !std::isspace(c)) {
      throw IOCodecError(std::string("PNM header: bad ") + what);
    }
    return value;
  }

 private:
  // The character returned has already been consumed, so Number has to use it as its first digit.
  int SkipSpaceAndComments() {
    int c = Next();
    while (c != EOF && (std::isspace(c) || c == '#')) {
      if (c == '#') {
        while (c != EOF && c != '\n' && c != '\r') c = Next();
      }
      c = Next();
    }
    return c;
  }

  IOInput& input_;
};

PnmHeader ReadHeader(IOInput& input) {
  char magic[2] = {};
  if (!input.ReadExact(magic, 2) || magic[0] != 'P' || magic[1] < '1' || magic[1] > '6') {
    throw IOCodecError("not a PNM file");
  }
  PnmHeader header;
  header.type = magic[1] - '0';
  HeaderScanner scanner(input);
  header.width = static_cast<int>(scanner.Number("width", false));
  // A bitmap's height is its last header number, so the single whitespace rule applies here; for
  // other types it applies to the maximum value.
  header.height = static_cast<int>(scanner.Number("height", header.Bilevel()));
  if (!header.Bilevel()) {
    const std::int64_t maxValue = scanner.Number("maximum value", true);
    if (maxValue < 1 || maxValue > kMaxSampleValue) throw IOCodecError("PNM header: bad maximum value");
    header.maxValue = static_cast<int>(maxValue);
  }
  return header;
}

// Maps 0..maxValue to 0..255, rounded to nearest. With maxValue 100, a sample of 50 gives (12750 +
// 50) / 100 = 128. Samples above the maximum are clamped first, as the result would otherwise wrap
// in the cast to 8 bits. The largest product, 65535 x 255, fits an int.
std::uint8_t ScaleSample(int value, int maxValue) {
  if (value > maxValue) value = maxValue;
  if (maxValue == 255) return static_cast<std::uint8_t>(value);
  return static_cast<std::uint8_t>((value * 255 + maxValue / 2) / maxValue);
}

// Writes one row of samples (1 or 3 per pixel, red first) as BGR.
void StoreSampleRow(std::uint8_t* row, const std::vector<int>& samples, int channels, int maxValue) {
  const std::size_t pixels = samples.size() / static_cast<std::size_t>(channels);
  for (std::size_t x = 0; x < pixels; ++x) {
    const int* s = &samples[x * static_cast<std::size_t>(channels)];
    const int red = s[0];
    // A grey sample is repeated in all three channels, so grey files also fill a 24-bit buffer.
    const int green = channels == 3 ? s[1] : s[0];
    const int blue = channels == 3 ? s[2] : s[0];
    row[3 * x] = ScaleSample(blue, maxValue);
    row[3 * x + 1] = ScaleSample(green, maxValue);
    row[3 * x + 2] = ScaleSample(red, maxValue);
  }
}

void ReadBinaryBits(IOReadContext& ctx, const PnmHeader& header) {
  const int rowBytes = (header.width + 7) / 8;
  ctx.AllocateUncompressedImage(header.width, header.height, ieBW1, rowBytes);
  TIEBitmap& bitmap = ctx.Bitmap();
  std::vector<std::uint8_t> line(static_cast<std::size_t>(rowBytes));
  for (int y = 0; y < header.height; ++y) {
    if (!ctx.Input().ReadExact(line.data(), line.size())) throw IOCodecError("PNM data truncated");
    // PBM marks black with 1, the buffer marks white.
    std::uint8_t* row = bitmap.Row(y);
    for (int i = 0; i < rowBytes; ++i) row[i] = static_cast<std::uint8_t>(~line[static_cast<std::size_t>(i)]);
    ctx.ReportRows(y + 1, header.height);
  }
}

void ReadBinarySamples(IOReadContext& ctx, const PnmHeader& header) {
  // The stated maximum alone decides the sample width: 255 still means one byte, 256 means two.
  const int bytesPerSample = header.maxValue > 255 ? 2 : 1;
  const std::int64_t rowBytes = std::int64_t{header.width} * header.Channels() * bytesPerSample;
  ctx.AllocateUncompressedImage(header.width, header.height, ieRGB24, rowBytes);
  TIEBitmap& bitmap = ctx.Bitmap();
  std::vector<std::uint8_t> raw(static_cast<std::size_t>(rowBytes));
  std::vector<int> samples(static_cast<std::size_t>(header.width) * header.Channels());
  for (int y = 0; y < header.height; ++y) {
    if (!ctx.Input().ReadExact(raw.data(), raw.size())) throw IOCodecError("PNM data truncated");
    for (std::size_t i = 0; i < samples.size(); ++i) {
      // Two-byte samples have the high byte first: 0x01 0x02 reads as 258.
      samples[i] = bytesPerSample == 2 ? (raw[2 * i] << 8 | raw[2 * i + 1]) : raw[i];
    }
    StoreSampleRow(bitmap.Row(y), samples, header.Channels(), header.maxValue);
    ctx.ReportRows(y + 1, header.height);
  }
}

// ASCII data: numbers separated by whitespace; in P1 every 0 or 1 is one
// pixel even without separators.
class AsciiData {
 public:
  // Takes everything behind the header at once, so the header must have been scanned from the same
  // input before.
  explicit AsciiData(IOInput& input) : bytes_(input.ReadRest()) {}

  // Returns false at the end of the data and at anything that is not a digit, a minus sign
  // included. With singleDigit "0110" yields four values, without it the one value 110.
  bool NextValue(bool singleDigit, int& value) {
    SkipSpaceAndComments();
    if (pos_ >= bytes_.size() || !std::isdigit(bytes_[pos_])) return false;
    value = 0;
    do {
      // Stops growing at 65536, so a long run of digits cannot overflow the int, and the value
      // stays above every permitted maximum for ScaleSample to clamp.
      value = std::min(value * 10 + (bytes_[pos_++] - '0'), kMaxSampleValue + 1);
    } while (!singleDigit && pos_ < bytes_.size() && std::isdigit(bytes_[pos_]));
    return true;
  }

 private:
  void SkipSpaceAndComments() {
    while (pos_ < bytes_.size() && (std::isspace(bytes_[pos_]) || bytes_[pos_] == '#')) {
      if (bytes_[pos_] == '#') {
        while (pos_ < bytes_.size() && bytes_[pos_] != '\n' && bytes_[pos_] != '\r') ++pos_;
      } else {
        ++pos_;
      }
    }
  }

  std::vector<std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

void ReadAscii(IOReadContext& ctx, const PnmHeader& header) {
  // Each value takes at least two characters (digit and separator), P1
  // pixels at least one.
  const std::int64_t bytesPerValue = header.Bilevel() ? 1 : 2;
  // The row size passed here is the smallest the text can take, not an exact one: a P3 row of 100
  // pixels counts as 2 x 3 x 100 = 600 bytes.
  ctx.AllocateUncompressedImage(header.width, header.height, header.Bilevel() ? ieBW1 : ieRGB24,
                                bytesPerValue * header.Channels() * header.width);
  TIEBitmap& bitmap = ctx.Bitmap();
  AsciiData data(ctx.Input());
  std::vector<int> samples(static_cast<std::size_t>(header.width) * header.Channels());
  for (int y = 0; y < header.height; ++y) {
    for (int& sample : samples) {
      if (!data.NextValue(header.Bilevel(), sample)) throw IOCodecError("PNM data truncated or not a number");
    }
    std::uint8_t* row = bitmap.Row(y);
    if (header.Bilevel()) {
      for (int x = 0; x < header.width; ++x) {
        // Only white pixels (0 in the file) set a bit, leftmost pixel in the highest bit; this
        // relies on the row starting out zeroed. Pixel 10 sets 0x20 in byte 1.
        if (samples[static_cast<std::size_t>(x)] == 0) row[x >> 3] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
      }
    } else {
      StoreSampleRow(row, samples, header.Channels(), header.maxValue);
    }
    ctx.ReportRows(y + 1, header.height);
  }
}

void ReadPnm(IOReadContext& ctx) {
  const PnmHeader header = ReadHeader(ctx.Input());
  TIOParamsVals& params = ctx.Params();
  // Records the file's own depth. A 16-bit file is noted as 16 here although its pixels are
  // reduced to 8 bits per channel in the buffer.
  params.BitsPerSample = header.Bilevel() ? 1 : (header.maxValue > 255 ? 16 : 8);
  params.SamplesPerPixel = header.Channels();
  if (!header.Binary()) {
    ReadAscii(ctx, header);
  } else if (header.Bilevel()) {
    ReadBinaryBits(ctx, header);
  } else {
    ReadBinarySamples(ctx, header);
  }
}

enum class PnmOutput { Bits, Grey, Colour };

// A specific extension wins over the buffer and the parameters: a 1-bit buffer saved as ".ppm" is
// written in colour. The tests further down decide for the remaining names, such as ".pxm".
PnmOutput ChooseOutput(IOWriteContext& ctx) {
  const std::string extension = ExtensionOf(ctx.FileName());
  if (extension == ".pbm") return PnmOutput::Bits;
  if (extension == ".pgm") return PnmOutput::Grey;
  if (extension == ".ppm") return PnmOutput::Colour;
  // Tested before the sample count, so 1 bit per sample gives a bitmap even when the parameters
  // ask for three samples per pixel.
  if (ctx.Bitmap().Kind() == ieBW1 || ctx.Params().BitsPerSample == 1) return PnmOutput::Bits;
  if (ctx.Params().SamplesPerPixel == 1) return PnmOutput::Grey;
  return PnmOutput::Colour;
}

void WriteHeader(IOWriteContext& ctx, int type, int width, int height) {
  char header[64];
  // A bitmap header has no maximum value line; the other types state 255 because their samples are
  // written as single bytes. Even two ten-digit sizes leave the text well below 64 characters.
  const int length =
      std::snprintf(header, sizeof header, type == 4 ? "P%d\n%d %d\n" : "P%d\n%d %d\n255\n", type, width, height);
  ctx.Write(header, static_cast<std::size_t>(length));
}

void WritePnm(IOWriteContext& ctx) {
  TIEBitmap& bitmap = ctx.Bitmap();
  const int width = bitmap.Width();
  const int height = bitmap.Height();
  if (width <= 0 || height <= 0) throw IOCodecError("empty image");
  const PnmOutput output = ChooseOutput(ctx);
  // Must outlive source, which may refer to this converted copy instead of the caller's bitmap.
  TIEBitmap scratch;
  TIEBitmap& source = WithKind(bitmap, scratch, output == PnmOutput::Bits ? ieBW1 : ieRGB24);
  RowAccessScope readOnly(source, ieRowRead);
  const int channels = output == PnmOutput::Colour ? 3 : 1;
  const std::size_t lineBytes = output == PnmOutput::Bits ? static_cast<std::size_t>((width + 7) / 8)
                                                          : static_cast<std::size_t>(width) * channels;
  WriteHeader(ctx, output == PnmOutput::Bits ? 4 : (output == PnmOutput::Grey ? 5 : 6), width, height);
  std::vector<std::uint8_t> line(lineBytes);
  // A failed write ends the loop early, as converting further rows would be wasted work.
  for (int y = 0; y < height && !ctx.Failed(); ++y) {
    const std::uint8_t* row = source.Row(y);
    for (std::size_t i = 0; i < lineBytes; ++i) {
      if (output == PnmOutput::Bits) {
        line[i] = static_cast<std::uint8_t>(~row[i]);
      } else if (output == PnmOutput::Grey) {
        // For grey, i counts pixels, because a line has one byte per pixel; for colour it counts
        // bytes.
        line[i] = static_cast<std::uint8_t>(Luminance(row[3 * i + 2], row[3 * i + 1], row[3 * i]));
      } else {
        // Swaps blue and red within each pixel by mirroring the index around the middle byte: 3,
        // 4, 5 read from 5, 4, 3.
        line[i] = row[i - i % 3 + 2 - i % 3];
      }
    }
    // The inversion also flips the unused bits at the row's end, so they are cleared here. For a
    // width of 10 the mask is 0xC0, which keeps the two pixels of the last byte.
    if (output == PnmOutput::Bits && width % 8 != 0) line.back() &= static_cast<std::uint8_t>(0xFF << (8 - width % 8));
    ctx.Write(line.data(), line.size());
    ctx.ReportRows(y + 1, height);
  }
}

}  // namespace

// One reader serves all four extensions since it goes by the magic number, so a file with the
// wrong one of these extensions still loads; only the writer looks at the name.
void RegisterPnmCodec(IOCodecRegistry& registry) {
  registry.Add({IOFileType::ioPXM, {".pxm", ".ppm", ".pgm", ".pbm"}, ReadPnm, WritePnm});
}

}  // namespace vorn
