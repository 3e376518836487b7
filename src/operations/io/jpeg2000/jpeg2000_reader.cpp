// JPEG 2000 reader: a JP2 file or a bare code stream (told apart by their
// signatures, so a misnamed file still reads), decoded by OpenJPEG and
// brought to 8-bit RGB: grey is spread to three channels, YCbCr and CMYK
// are converted, subsampled components are stretched to the full size, an
// alpha component becomes the buffer's alpha channel.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "operations/io/io_error.h"
#include "operations/io/jpeg2000/jp2_resolution_box.h"
#include "operations/io/jpeg2000/jpeg2000_parts.h"
#include "operations/io/jpeg2000/jpeg2000_stream.h"

namespace vorn {
namespace {

// OpenJPEG keeps every sample as a 32-bit integer: beyond this many samples
// a hostile header would ask for gigabytes.
constexpr std::uint64_t kMaxSamples = std::uint64_t{1} << 28;
// Reading the header already builds the structures of every tile of every
// component (about a kilobyte each): a 1 KB file announcing 64001
// one-pixel tiles of 257 components once took 18 GB and a minute and a
// half. Each tile-component takes at least a byte of the file; beyond
// kFreeTileComponents the file must be that large. The codestream's size
// marker is looked for in the first kSizeMarkerWindow bytes.
constexpr std::uint64_t kFreeTileComponents = 1 << 16;
constexpr std::size_t kSizeMarkerWindow = 1 << 20;

bool IsJp2File(IOInput& input) {
  static constexpr std::array<std::uint8_t, 12> kSignature = {0, 0, 0, 12, 'j', 'P', ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A};
  std::array<std::uint8_t, 12> start{};
  const bool read = input.ReadExact(start.data(), start.size());
  input.Seek(0);
  return read && start == kSignature;
}

// Which component plays which part.
struct ComponentRoles {
  std::vector<int> colours;  // 1 (grey), 3 (RGB or YCbCr) or 4 (CMYK)
  int alpha = -1;
  bool ycc = false;
  bool cmyk = false;
};

ComponentRoles AssignRoles(const opj_image_t& image) {
  ComponentRoles roles;
  std::vector<int> others;
  for (OPJ_UINT32 i = 0; i < image.numcomps; ++i) {
    if (image.comps[i].alpha != 0 && roles.alpha < 0) {
      roles.alpha = static_cast<int>(i);
    } else {
      others.push_back(static_cast<int>(i));
    }
  }
  roles.cmyk = image.color_space == OPJ_CLRSPC_CMYK && others.size() >= 4;
  const std::size_t colourCount = roles.cmyk ? 4 : (others.size() >= 3 ? 3 : 1);
  roles.colours.assign(others.begin(), others.begin() + static_cast<std::ptrdiff_t>(colourCount));
  roles.ycc = colourCount == 3 && (image.color_space == OPJ_CLRSPC_SYCC || image.color_space == OPJ_CLRSPC_EYCC);
  // Without a flag, the component after grey or RGB is taken as alpha, as
  // PNG-style converters write it.
  if (roles.alpha < 0 && others.size() > colourCount && !roles.cmyk) roles.alpha = others[colourCount];
  return roles;
}

void CheckHeader(const opj_image_t& image) {
  if (image.numcomps == 0 || image.comps == nullptr) throw IOCodecError("JPEG 2000 image has no components");
  std::uint64_t samples = 0;
  for (OPJ_UINT32 i = 0; i < image.numcomps; ++i) {
    const opj_image_comp_t& c = image.comps[i];
    if (c.w == 0 || c.h == 0 || c.prec == 0 || c.prec > 31) throw IOCodecError("JPEG 2000 component is not valid");
    samples += std::uint64_t{c.w} * c.h;
    if (samples > kMaxSamples) throw IOCodecError("JPEG 2000 image is too large");
  }
}

std::uint32_t Be32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 | std::uint32_t{b[at + 2]} << 8 | b[at + 3];
}

// What the codestream's size marker (start of codestream, then SIZ)
// announces; zeros when it is not found or not valid, which OpenJPEG then
// reports itself.
struct AnnouncedSize {
  std::uint64_t gridPixels = 0;  // of the reference grid the tiles cover
  std::uint64_t tileComponents = 0;
};

AnnouncedSize ReadAnnouncedSize(IOInput& input) {
  std::vector<std::uint8_t> start(static_cast<std::size_t>(std::min<std::int64_t>(input.Size(), kSizeMarkerWindow)));
  input.Seek(0);
  start.resize(input.Read(start.data(), start.size()));
  input.Seek(0);
  static constexpr std::array<std::uint8_t, 4> kStart = {0xFF, 0x4F, 0xFF, 0x51};
  const auto found = std::search(start.begin(), start.end(), kStart.begin(), kStart.end());
  const std::size_t siz = static_cast<std::size_t>(found - start.begin()) + 4;
  if (found == start.end() || siz + 38 > start.size()) return {};
  const std::uint32_t width = Be32(start, siz + 4), height = Be32(start, siz + 8);
  const std::uint32_t tileWidth = Be32(start, siz + 20), tileHeight = Be32(start, siz + 24);
  const std::uint32_t tileX = Be32(start, siz + 28), tileY = Be32(start, siz + 32);
  const std::uint32_t components = std::uint32_t{start[siz + 36]} << 8 | start[siz + 37];
  if (tileWidth == 0 || tileHeight == 0 || tileX >= width || tileY >= height) return {};
  const std::uint64_t across = (std::uint64_t{width} - tileX + tileWidth - 1) / tileWidth;
  const std::uint64_t down = (std::uint64_t{height} - tileY + tileHeight - 1) / tileHeight;
  return {(std::uint64_t{width} - tileX) * (std::uint64_t{height} - tileY), across * down * components};
}

// Both the tile structures and the reference grid cost OpenJPEG memory
// while it reads the header (a 139-byte file announcing a grid of
// 67 million x 12 took 1.3 GB); the grid follows the rule for any
// compressed picture.
void CheckAnnouncedSize(IOInput& input) {
  const AnnouncedSize announced = ReadAnnouncedSize(input);
  const auto fileBytes = static_cast<std::uint64_t>(input.Size());
  if (announced.tileComponents > std::max(kFreeTileComponents, fileBytes)) {
    throw IOCodecError("JPEG 2000 image announces " + std::to_string(announced.tileComponents) +
                       " tile components in a file of " + std::to_string(fileBytes) + " bytes");
  }
  if (announced.gridPixels > static_cast<std::uint64_t>(kFreePixels) &&
      announced.gridPixels / kMaxPixelsPerFileByte > fileBytes) {
    throw IOCodecError("JPEG 2000 image announces a grid of " + std::to_string(announced.gridPixels) +
                       " pixels in a file of " + std::to_string(fileBytes) + " bytes");
  }
}

// Component samples scaled to 8 bits, looked up by output pixel.
class ComponentReader {
 public:
  ComponentReader(const opj_image_comp_t& component, int width, int height)
      : c_(component), width_(width), height_(height) {
    max_ = (std::int64_t{1} << c_.prec) - 1;
    offset_ = c_.sgnd != 0 ? std::int64_t{1} << (c_.prec - 1) : 0;
  }

  int At(int x, int y) const {
    // Subsampled components cover the picture at a coarser step.
    const auto cx = static_cast<std::size_t>(std::int64_t{x} * c_.w / width_);
    const auto cy = static_cast<std::size_t>(std::int64_t{y} * c_.h / height_);
    const std::int64_t value = std::clamp<std::int64_t>(c_.data[cy * c_.w + cx] + offset_, 0, max_);
    return static_cast<int>((value * 255 + max_ / 2) / max_);
  }

 private:
  const opj_image_comp_t& c_;
  int width_;
  int height_;
  std::int64_t max_;
  std::int64_t offset_;
};

std::uint8_t Clamp8(double value) { return static_cast<std::uint8_t>(std::clamp(value + 0.5, 0.0, 255.0)); }

RgbTriple ColourAt(const std::vector<ComponentReader>& colours, const ComponentRoles& roles, int x, int y) {
  if (colours.size() == 1) {
    const auto v = static_cast<std::uint8_t>(colours[0].At(x, y));
    return RgbTriple{v, v, v};
  }
  const int a = colours[0].At(x, y);
  const int b = colours[1].At(x, y);
  const int c = colours[2].At(x, y);
  if (roles.cmyk) {
    const int k = 255 - colours[3].At(x, y);
    return RgbTriple{static_cast<std::uint8_t>((255 - c) * k / 255), static_cast<std::uint8_t>((255 - b) * k / 255),
                     static_cast<std::uint8_t>((255 - a) * k / 255)};
  }
  if (roles.ycc) {
    const double cb = b - 128.0;
    const double cr = c - 128.0;
    return RgbTriple{Clamp8(a + 1.772 * cb), Clamp8(a - 0.344136 * cb - 0.714136 * cr), Clamp8(a + 1.402 * cr)};
  }
  return RgbTriple{static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(a)};
}

void CopyPixels(IOReadContext& ctx, const opj_image_t& image, const ComponentRoles& roles) {
  TIEBitmap& bitmap = ctx.Bitmap();
  const int width = bitmap.Width();
  const int height = bitmap.Height();
  std::vector<ComponentReader> colours;
  for (const int index : roles.colours) colours.emplace_back(image.comps[index], width, height);
  std::optional<ComponentReader> alpha;
  if (roles.alpha >= 0) alpha.emplace(image.comps[roles.alpha], width, height);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = bitmap.Row(y);
    for (int x = 0; x < width; ++x) {
      const RgbTriple colour = ColourAt(colours, roles, x, y);
      row[3 * x] = colour.b;
      row[3 * x + 1] = colour.g;
      row[3 * x + 2] = colour.r;
    }
    if (alpha) {
      std::uint8_t* alphaRow = bitmap.Alpha().Row(y);
      for (int x = 0; x < width; ++x) alphaRow[x] = static_cast<std::uint8_t>(alpha->At(x, y));
    }
    ctx.ReportRows(y + 1, height);
  }
}

bool AllDecoded(const opj_image_t& image) {
  for (OPJ_UINT32 i = 0; i < image.numcomps; ++i) {
    if (image.comps[i].data == nullptr) return false;
  }
  return true;
}

// In lenient mode OpenJPEG decodes what a cut stream holds and only warns.
bool WarnedOfTruncation(const OpjMessages& messages) {
  return std::ranges::any_of(messages.Warnings(), [](const std::string& w) {
    return w.find("inconsistent with stream length") != std::string::npos || w.find("runcat") != std::string::npos ||
           w.find("too short") != std::string::npos || w.find("ot enough") != std::string::npos;
  });
}

}  // namespace

void ReadJpeg2000(IOReadContext& ctx) {
  IOInput& input = ctx.Input();
  const bool jp2 = IsJp2File(input);
  Jp2Resolution resolution;
  if (jp2 && ReadJp2Resolution(input, resolution)) {
    ctx.Params().DpiX = resolution.dpiX;
    ctx.Params().DpiY = resolution.dpiY;
  }
  CheckAnnouncedSize(input);
  OpjCodec codec(opj_create_decompress(jp2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K));
  if (!codec) throw IOCodecError("JPEG 2000 decoder could not start");
  OpjMessages messages;
  messages.Attach(codec.get());
  opj_dparameters_t parameters;
  opj_set_default_decoder_parameters(&parameters);
  if (!opj_setup_decoder(codec.get(), &parameters)) throw IOCodecError(messages.Error("decoder set-up failed"));
  opj_decoder_set_strict_mode(codec.get(), OPJ_FALSE);
  OpjStream stream = OpenInputStream(input);
  opj_image_t* header = nullptr;
  if (!stream || !opj_read_header(stream.get(), codec.get(), &header)) {
    opj_image_destroy(header);
    throw IOCodecError(messages.Error("not a JPEG 2000 file"));
  }
  OpjImage image(header);
  CheckHeader(*image);
  const ComponentRoles roles = AssignRoles(*image);
  TIOParamsVals& params = ctx.Params();
  params.BitsPerSample = static_cast<int>(image->comps[roles.colours[0]].prec);
  params.SamplesPerPixel = static_cast<int>(roles.colours.size());
  const opj_image_comp_t& first = image->comps[roles.colours[0]];
  ctx.AllocateImage(static_cast<int>(first.w), static_cast<int>(first.h), ieRGB24);
  const bool decoded =
      opj_decode(codec.get(), stream.get(), image.get()) != 0 && opj_end_decompress(codec.get(), stream.get()) != 0;
  if (!AllDecoded(*image)) throw IOCodecError(messages.Error("JPEG 2000 data could not be decoded"));
  CopyPixels(ctx, *image, roles);
  if (!decoded || messages.HasError()) ctx.Fail(messages.Error("JPEG 2000 data damaged"));
  if (WarnedOfTruncation(messages)) ctx.Fail("JPEG 2000 data truncated");
}

}  // namespace vorn
