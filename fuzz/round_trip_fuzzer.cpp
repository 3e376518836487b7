// libFuzzer target for a lossless writer: the input is read as a file of
// one extension, and a picture that loads whole is written in the same
// format with the parameters its load left (as the window saves a document)
// and read back. The pixels read back must be the pixels first read.
//
// "The same pixels" is judged on what a viewer sees, not on how they are
// stored: a writer may store a palette picture as RGB, or an RGB picture
// whose colours fit a palette as one, so both sides are compared as 16-bit
// red, green, blue and alpha. Where one side holds 8 bits a sample, both
// are compared at 8 bits; alpha counts only when it is not opaque
// everywhere. A JPEG-compressed TIFF is written with deflate instead: its
// loss is the compression's, chosen by the file, not the writer's.
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/bitmap/engine_settings.h"
#include "engine/bitmap/ie_bitmap.h"
#include "fuzz_entries.h"
#include "fuzz_support.h"
#include "operations/io/image_io.h"
#include "operations/io/io_error.h"

namespace {

using vorn::TIEBitmap;
using vorn::TIEPixelKind;
using vorn::fuzz::Expect;

// A writer handles a picture row by row and pixel by pixel: a larger one
// finds nothing more, and a few kilobytes of run-length data can announce
// tens of millions of pixels, whose palette search alone outlasts the
// fuzzer's time limit.
constexpr std::int64_t kMaxPixels = std::int64_t{1} << 20;

struct Rgba16 {
  std::uint16_t r = 0, g = 0, b = 0, a = 0xFFFF;
};

std::uint16_t Word(const std::uint8_t* at) {
  std::uint16_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

std::uint16_t Widen(std::uint8_t value) { return static_cast<std::uint16_t>(value * 257); }

bool IsDeep(TIEPixelKind kind) { return kind == vorn::ieGray16 || kind == vorn::ieRGB48; }

// The pixel kinds compared directly; any other is converted to RGB first.
bool IsCompared(TIEPixelKind kind) {
  switch (kind) {
    case vorn::ieBW1:
    case vorn::iePalette8:
    case vorn::ieGray8:
    case vorn::ieGray16:
    case vorn::ieRGB24:
    case vorn::ieRGB48: return true;
    default: return false;
  }
}

Rgba16 PixelAt(TIEBitmap& image, std::uint8_t* row, int x) {
  switch (image.Kind()) {
    case vorn::ieBW1: {
      const std::uint16_t level = (row[x / 8] >> (7 - x % 8)) & 1 ? 0xFFFF : 0;
      return {level, level, level};
    }
    case vorn::iePalette8: {
      const vorn::RgbTriple entry = image.GetPaletteEntry(row[x]);
      return {Widen(entry.r), Widen(entry.g), Widen(entry.b)};
    }
    case vorn::ieGray8: return {Widen(row[x]), Widen(row[x]), Widen(row[x])};
    case vorn::ieGray16: {
      const std::uint16_t level = Word(row + 2 * x);
      return {level, level, level};
    }
    case vorn::ieRGB24: return {Widen(row[3 * x + 2]), Widen(row[3 * x + 1]), Widen(row[3 * x])};
    case vorn::ieRGB48: return {Word(row + 6 * x), Word(row + 6 * x + 2), Word(row + 6 * x + 4)};
    default: return {};
  }
}

struct Picture {
  std::string form;  // pixel kind and file parameters, for the report
  int width = 0;
  int height = 0;
  bool deep = false;
  bool translucent = false;  // an alpha channel with a value below 255
  std::vector<Rgba16> pixels;
};

Picture Decoded(TIEBitmap& image, const vorn::TIOParamsVals& params) {
  const std::string form = "kind " + std::to_string(image.Kind()) + (image.HasAlpha() ? " with alpha" : "") + ", " +
                           std::to_string(params.BitsPerSample) + " bits x " + std::to_string(params.SamplesPerPixel) +
                           " samples";
  if (!IsCompared(image.Kind())) image.ConvertTo(vorn::ieRGB24);
  Picture picture{form, image.Width(), image.Height(), IsDeep(image.Kind()), false, {}};
  picture.pixels.reserve(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height));
  for (int y = 0; y < picture.height; ++y) {
    std::uint8_t* row = image.Row(y);
    for (int x = 0; x < picture.width; ++x) picture.pixels.push_back(PixelAt(image, row, x));
  }
  if (image.HasAlpha()) {
    TIEBitmap& alpha = image.Alpha();
    for (int y = 0; y < picture.height; ++y) {
      const std::uint8_t* row = alpha.Row(y);
      for (int x = 0; x < picture.width; ++x) {
        picture.pixels[static_cast<std::size_t>(y) * picture.width + x].a = Widen(row[x]);
        picture.translucent = picture.translucent || row[x] != 255;
      }
    }
  }
  return picture;
}

std::string Describe(const Rgba16& p) {
  char text[64];
  std::snprintf(text, sizeof text, "(%04x %04x %04x a %04x)", p.r, p.g, p.b, p.a);
  return text;
}

void ExpectSamePixels(const Picture& first, const Picture& again) {
  Expect(first.width == again.width && first.height == again.height,
         "size " + std::to_string(first.width) + "x" + std::to_string(first.height) + " came back as " +
             std::to_string(again.width) + "x" + std::to_string(again.height));
  const bool deep = first.deep && again.deep;
  const bool alpha = first.translucent || again.translucent;
  const auto sample = [deep](std::uint16_t value) { return deep ? value : static_cast<std::uint16_t>(value >> 8); };
  for (std::size_t i = 0; i < first.pixels.size(); ++i) {
    const Rgba16& a = first.pixels[i];
    const Rgba16& b = again.pixels[i];
    const bool same = sample(a.r) == sample(b.r) && sample(a.g) == sample(b.g) && sample(a.b) == sample(b.b) &&
                      (!alpha || sample(a.a) == sample(b.a));
    Expect(same, "pixel (" + std::to_string(i % first.width) + ", " + std::to_string(i / first.width) + ") " +
                     Describe(a) + " came back as " + Describe(b) + "; read as " + first.form + ", back as " +
                     again.form);
  }
}

std::string ScratchFile(const char* name, const std::string& extension) {
  static const std::string folder = vorn::fuzz::FreshScratchFolder("round-trip");
  return folder + "/" + name + extension;
}

}  // namespace

namespace vorn::fuzz {

int RoundTrip(const std::uint8_t* data, std::size_t size, const std::string& extension) {
  const std::string input = ScratchFile("input", extension);
  const std::string output = ScratchFile("output", extension);
  // Keep every pixel buffer on the heap: the sanitizers watch it there.
  vorn::SetDefaultFileThreshold(std::int64_t{1} << 40);
  vorn::fuzz::WriteWholeFile(input, std::string_view(reinterpret_cast<const char*>(data), size));

  TIEBitmap image;
  vorn::TImageIO io(&image);
  try {
    io.LoadFromFile(input);
  } catch (const vorn::EIOFileError&) {
    return 0;
  }
  if (io.Aborted() || image.Width() == 0 || image.Height() == 0) return 0;
  if (static_cast<std::int64_t>(image.Width()) * image.Height() > kMaxPixels) return 0;
  auto& compression = io.Params().TIFF_Compression;
  if (compression == vorn::IOTIFFCompression::ioTIFF_JPEG || compression == vorn::IOTIFFCompression::ioTIFF_OLDJPEG) {
    compression = vorn::IOTIFFCompression::ioTIFF_ZIP;
  }
  io.SaveToFile(output);
  // A picture its own format's writer declines (a kind it has no layout
  // for) is a refusal with a reason, not a loss.
  if (io.Aborted()) return 0;
  const Picture first = Decoded(image, io.Params());

  TIEBitmap reread;
  vorn::TImageIO reader(&reread);
  reader.LoadFromFile(output);
  Expect(!reader.Aborted(), "the written file does not read back: " + reader.AbortReason());
  ExpectSamePixels(first, Decoded(reread, reader.Params()));
  return 0;
}

#ifndef VORN_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return RoundTrip(data, size, VORN_FUZZ_EXTENSION);
}
#endif

}  // namespace vorn::fuzz
