// PNG writer. The depth follows the parameters: bits per sample 1 gives a
// 1-bit grey image (a picture of at most two colours, each with its alpha,
// keeps them: opaque black and/or white as grey levels, other colours as a
// two-entry palette with their transparency; any other picture is converted
// to 1 bit); samples per pixel 1 gives a palette
// image quantised from the buffer, or a grey image when the picture has
// only grey levels; otherwise 8-bit RGB, or RGBA with an alpha channel.
// pHYs carries the DPI, bKGD the parameters' background colour; interlace,
// filter and compression level come from the parameters.
#include <algorithm>
#include <cstring>
#include <vector>

#include "operations/io/icc_embedding.h"
#include "operations/io/io_convert.h"
#include "operations/io/png/png_codec.h"
#include "operations/io/quantiser.h"

namespace vorn {
namespace {

// Bits: a 1-bit buffer; BlackWhite: a picture of black and/or white pixels
// written as 1-bit grey; TwoColours: two other colours as a 1-bit palette.
enum class PngKind { Bits, BlackWhite, TwoColours, Palette, Grey, Colour };

// The pixels to write and how; prepared before any library call.
struct EncodeScratch {
  PngKind kind = PngKind::Colour;
  bool alpha = false;
  TIEBitmap converted;  // a 1-bit or 24-bit copy where the buffer has another kind
  TIEBitmap* source = nullptr;
  QuantisedImage indices;  // TwoColours and Palette
  std::vector<png_color> palette;
  std::vector<png_byte> paletteAlpha;
  std::vector<png_byte> line;
};

bool OnlyGreyLevels(TIEBitmap& rgb) {
  for (int y = 0; y < rgb.Height(); ++y) {
    const std::uint8_t* row = rgb.Row(y);
    for (int x = 0; x < rgb.Width(); ++x) {
      if (row[3 * x] != row[3 * x + 1] || row[3 * x] != row[3 * x + 2]) return false;
    }
  }
  return true;
}

bool IsWhite(const PaletteColour& c) { return c.r == 255 && c.g == 255 && c.b == 255; }

bool OnlyBlackAndWhite(const std::vector<PaletteColour>& palette) {
  return std::ranges::all_of(palette, [](const PaletteColour& c) { return IsWhite(c) || c == PaletteColour{}; });
}

void TakePalette(EncodeScratch& s) {
  for (const PaletteColour& c : s.indices.palette) {
    s.palette.push_back({c.r, c.g, c.b});
    s.paletteAlpha.push_back(c.a);
  }
  // tRNS only when some entry is not opaque.
  if (std::ranges::all_of(s.paletteAlpha, [](png_byte a) { return a == 255; })) s.paletteAlpha.clear();
}

void Prepare(IOWriteContext& ctx, EncodeScratch& s) {
  TIEBitmap& bitmap = ctx.Bitmap();
  const TIOParamsVals& params = ctx.Params();
  if (params.BitsPerSample == 1) {
    // Alpha counts in the two colours: a one-bit palette with a transparent
    // entry (tRNS) must come back with its transparency.
    if (bitmap.Kind() != ieBW1 && ExactColours(bitmap, 2, bitmap.HasAlpha(), s.indices)) {
      s.kind = OnlyBlackAndWhite(s.indices.palette) ? PngKind::BlackWhite : PngKind::TwoColours;
      if (s.kind == PngKind::TwoColours) TakePalette(s);
      return;
    }
    s.kind = PngKind::Bits;
    s.source = &WithKind(bitmap, s.converted, ieBW1);
    return;
  }
  s.alpha = bitmap.HasAlpha();
  s.source = &WithKind(bitmap, s.converted, ieRGB24);
  if (params.SamplesPerPixel != 1) {
    s.kind = PngKind::Colour;
  } else if (OnlyGreyLevels(*s.source)) {
    s.kind = PngKind::Grey;
  } else {
    s.kind = PngKind::Palette;
    s.alpha = false;  // carried by the palette's tRNS
    s.indices = QuantiseColours(bitmap, 256, true);
    TakePalette(s);
  }
}

int ColourType(const EncodeScratch& s) {
  switch (s.kind) {
    case PngKind::Bits:
    case PngKind::BlackWhite: return PNG_COLOR_TYPE_GRAY;
    case PngKind::TwoColours:
    case PngKind::Palette: return PNG_COLOR_TYPE_PALETTE;
    case PngKind::Grey: return s.alpha ? PNG_COLOR_TYPE_GRAY_ALPHA : PNG_COLOR_TYPE_GRAY;
    default: return s.alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
  }
}

int FilterMask(IOPNGFilter filter) {
  switch (filter) {
    case IOPNGFilter::ioPNG_FILTER_SUB: return PNG_FILTER_SUB;
    case IOPNGFilter::ioPNG_FILTER_UP: return PNG_FILTER_UP;
    case IOPNGFilter::ioPNG_FILTER_AVG: return PNG_FILTER_AVG;
    case IOPNGFilter::ioPNG_FILTER_PAETH: return PNG_FILTER_PAETH;
    case IOPNGFilter::ioPNG_FILTER_ALL: return PNG_ALL_FILTERS;
    default: return PNG_FILTER_NONE;
  }
}

png_byte NearestPaletteIndex(const std::vector<png_color>& palette, RgbTriple colour) {
  int best = 0;
  int bestDistance = 1 << 30;
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const int dr = palette[i].red - colour.r;
    const int dg = palette[i].green - colour.g;
    const int db = palette[i].blue - colour.b;
    const int distance = dr * dr + dg * dg + db * db;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = static_cast<int>(i);
    }
  }
  return static_cast<png_byte>(best);
}

png_color_16 Background(const EncodeScratch& s, RgbTriple colour) {
  png_color_16 background{};
  background.red = colour.r;
  background.green = colour.g;
  background.blue = colour.b;
  if (s.kind == PngKind::Palette || s.kind == PngKind::TwoColours) {
    background.index = NearestPaletteIndex(s.palette, colour);
  } else if (s.kind == PngKind::Grey) {
    background.gray = static_cast<png_uint_16>(Luminance(colour.r, colour.g, colour.b));
  } else if (s.kind == PngKind::Bits || s.kind == PngKind::BlackWhite) {
    background.gray = Luminance(colour.r, colour.g, colour.b) >= 128 ? 1 : 0;
  }
  return background;
}

// Builds the PNG row for image row y (RGB order, as the file wants it).
void FillLine(EncodeScratch& s, TIEBitmap& bitmap, int width, int y) {
  png_byte* out = s.line.data();
  if (s.kind == PngKind::Bits) {
    std::memcpy(out, s.source->Row(y), static_cast<std::size_t>((width + 7) / 8));
    return;
  }
  if (s.kind == PngKind::TwoColours || s.kind == PngKind::BlackWhite || s.kind == PngKind::Palette) {
    const std::uint8_t* indices = s.indices.IndexRow(y);
    if (s.kind == PngKind::Palette) {
      std::memcpy(out, indices, static_cast<std::size_t>(width));
      return;
    }
    std::fill(out, out + (width + 7) / 8, 0);
    for (int x = 0; x < width; ++x) {
      // Grey bits are 1 for white; palette bits are the entry's index.
      const bool set = s.kind == PngKind::BlackWhite ? IsWhite(s.indices.palette[indices[x]]) : indices[x] != 0;
      out[x / 8] |= static_cast<png_byte>(set ? 0x80 >> (x % 8) : 0);
    }
    return;
  }
  const std::uint8_t* row = s.source->Row(y);
  const std::uint8_t* alpha = s.alpha ? bitmap.Alpha().Row(y) : nullptr;
  const int channels = (s.kind == PngKind::Grey ? 1 : 3) + (alpha ? 1 : 0);
  for (int x = 0; x < width; ++x) {
    png_byte* p = out + x * channels;
    if (s.kind == PngKind::Grey) {
      p[0] = row[3 * x];
    } else {
      p[0] = row[3 * x + 2];
      p[1] = row[3 * x + 1];
      p[2] = row[3 * x];
    }
    if (alpha) p[channels - 1] = alpha[x];
  }
}

// Calls the library; holds nothing with a destructor.
void WriteHeader(png_structp png, png_infop info, IOWriteContext& ctx, const EncodeScratch& s) {
  TIEBitmap& bitmap = ctx.Bitmap();
  const TIOParamsVals& params = ctx.Params();
  const bool oneBit = s.kind == PngKind::Bits || s.kind == PngKind::BlackWhite || s.kind == PngKind::TwoColours;
  png_set_IHDR(png, info, static_cast<png_uint_32>(bitmap.Width()), static_cast<png_uint_32>(bitmap.Height()),
               oneBit ? 1 : 8, ColourType(s), params.PNG_Interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!s.palette.empty()) png_set_PLTE(png, info, s.palette.data(), static_cast<int>(s.palette.size()));
  if (!s.paletteAlpha.empty()) {
    png_set_tRNS(png, info, s.paletteAlpha.data(), static_cast<int>(s.paletteAlpha.size()), nullptr);
  }
  if (params.DpiX > 0 && params.DpiY > 0) {
    png_set_pHYs(png, info, static_cast<png_uint_32>(PixelsPerMetreFromDpi(params.DpiX)),
                 static_cast<png_uint_32>(PixelsPerMetreFromDpi(params.DpiY)), PNG_RESOLUTION_METER);
  }
  const auto* profile = ProfileToEmbed(params);
  if (profile != nullptr && s.kind == PngKind::Colour) {
    png_set_iCCP(png, info, "ICC profile", PNG_COMPRESSION_TYPE_BASE, profile->data(),
                 static_cast<png_uint_32>(profile->size()));
  }
  png_color_16 background = Background(s, params.Background);
  png_set_bKGD(png, info, &background);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, FilterMask(params.PNG_Filter));
  png_set_compression_level(png, std::clamp(params.PNG_Compression, 0, 9));
  png_write_info(png, info);
}

void WriteRows(png_structp png, IOWriteContext& ctx, EncodeScratch& s) {
  TIEBitmap& bitmap = ctx.Bitmap();
  const int height = bitmap.Height();
  const int passes = png_set_interlace_handling(png);
  for (int pass = 0; pass < passes; ++pass) {
    for (int y = 0; y < height; ++y) {
      FillLine(s, bitmap, bitmap.Width(), y);
      png_write_row(png, s.line.data());
      ctx.ReportRows(static_cast<std::int64_t>(pass) * height + y + 1, static_cast<std::int64_t>(passes) * height);
    }
  }
  png_write_end(png, nullptr);
}

void Encode(IOWriteContext& ctx, EncodeScratch& scratch) {
  PngWriteGuard guard;
  if (guard.png == nullptr || guard.info == nullptr) throw IOCodecError("PNG: out of memory");
  if (setjmp(png_jmpbuf(guard.png)) != 0) throw IOCodecError(guard.Message());
  png_init_io(guard.png, ctx.Output());
  WriteHeader(guard.png, guard.info, ctx, scratch);
  WriteRows(guard.png, ctx, scratch);
}

}  // namespace

void WritePng(IOWriteContext& ctx) {
  TIEBitmap& bitmap = ctx.Bitmap();
  if (bitmap.Width() <= 0 || bitmap.Height() <= 0) throw IOCodecError("empty image");
  EncodeScratch scratch;
  Prepare(ctx, scratch);
  scratch.line.resize(static_cast<std::size_t>(bitmap.Width()) * 4 + 1);
  const RowAccessScope readOnly(*(scratch.source != nullptr ? scratch.source : &bitmap), ieRowRead);
  Encode(ctx, scratch);
}

}  // namespace vorn
