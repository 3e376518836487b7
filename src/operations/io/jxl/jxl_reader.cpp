/*
 * Decodes a JPEG XL file held whole in memory into a 24-bit bitmap plus alpha, Exif and colour
 * profile. ReadJxl sets up libjxl, and RunDecoder answers its events one by one, gathering the
 * results in a DecodeState. The basic info fixes the channel count, on which the size of the pixel
 * buffer requested later depends. Metadata is stored even when decoding fails with IOCodecError;
 * the pixels are passed on only after the decoder has finished.
 */
#include <jxl/decode_cxx.h>
#include <jxl/thread_parallel_runner_cxx.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "operations/io/io_error.h"
#include "operations/io/jxl/jxl_codec.h"
#include "operations/io/photo_metadata.h"
#include "operations/io/rgba_pixels.h"

namespace vorn {
namespace {

// An EXIF block larger than this is dropped rather than decompressed.
constexpr std::size_t kMaxExifBytes = std::size_t{16} << 20;
// Grow doubles this first size, so eight doublings reach the 16 MiB limit.
constexpr std::size_t kFirstBoxBytes = std::size_t{64} << 10;

// The Exif box, collected in pieces as the decoder hands it out.
class ExifBox {
 public:
  void Start(JxlDecoder* decoder) {
    bytes_.resize(kFirstBoxBytes);
    used_ = 0;
    collecting_ = JxlDecoderSetBoxBuffer(decoder, bytes_.data(), bytes_.size()) == JXL_DEC_SUCCESS;
  }
  // JXL_DEC_BOX_NEED_MORE_OUTPUT: a larger buffer for the rest.
  void Grow(JxlDecoder* decoder) {
    // The release returns how many bytes at the buffer's end are unwritten, so the difference
    // counts everything collected so far, earlier pieces included. It must come before the resize,
    // which may move the vector while the decoder still points into it.
    used_ = bytes_.size() - JxlDecoderReleaseBoxBuffer(decoder);
    // A buffer full at the limit means giving up on this box; with `collecting_` off, Finish
    // leaves `exif_` as it was.
    if (bytes_.size() >= kMaxExifBytes) {
      collecting_ = false;
      bytes_.clear();
      return;
    }
    bytes_.resize(bytes_.size() * 2);
    JxlDecoderSetBoxBuffer(decoder, bytes_.data() + used_, bytes_.size() - used_);
  }
  // At the next box or the end: keeps what was written.
  void Finish(JxlDecoder* decoder) {
    if (!collecting_) return;
    // Cuts off the unwritten tail: 65536 bytes with 60000 unwritten leave 5536.
    bytes_.resize(bytes_.size() - JxlDecoderReleaseBoxBuffer(decoder));
    exif_ = ExifFromPayload(bytes_.data(), bytes_.size());
    collecting_ = false;
  }
  bool Collecting() const { return collecting_; }
  IOExif Take() { return std::move(exif_); }

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t used_ = 0;
  bool collecting_ = false;
  IOExif exif_;
};

// The profile of the pixels we get; none when they are plain sRGB.
std::vector<std::uint8_t> ProfileOf(JxlDecoder* decoder) {
  JxlColorEncoding encoding;
  // All four properties must match for the profile to be left out; a grey or wide-gamut picture
  // goes on to the ICC query.
  if (JxlDecoderGetColorAsEncodedProfile(decoder, nullptr, JXL_COLOR_PROFILE_TARGET_DATA, &encoding) ==
          JXL_DEC_SUCCESS &&
      encoding.color_space == JXL_COLOR_SPACE_RGB && encoding.primaries == JXL_PRIMARIES_SRGB &&
      encoding.white_point == JXL_WHITE_POINT_D65 && encoding.transfer_function == JXL_TRANSFER_FUNCTION_SRGB) {
    return {};
  }
  std::size_t size = 0;
  // A failed query gives an empty profile too, so the picture loads without one instead of being
  // refused.
  if (JxlDecoderGetICCProfileSize(decoder, nullptr, JXL_COLOR_PROFILE_TARGET_DATA, &size) != JXL_DEC_SUCCESS) return {};
  std::vector<std::uint8_t> profile(size);
  if (JxlDecoderGetColorAsICCProfile(decoder, nullptr, JXL_COLOR_PROFILE_TARGET_DATA, profile.data(), size) !=
      JXL_DEC_SUCCESS) {
    return {};
  }
  return profile;
}

struct DecodeState {
  // The last 0 asks for rows without padding, which the stride in ReadJxl relies on.
  JxlPixelFormat format{3, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
  std::vector<std::uint8_t> pixels;
  std::vector<std::uint8_t> profile;
  ExifBox exif;
  bool alpha = false;
  bool pictureDone = false;
};

void OnBasicInfo(IOReadContext& ctx, JxlDecoder* decoder, DecodeState& state) {
  JxlBasicInfo info;
  if (JxlDecoderGetBasicInfo(decoder, &info) != JXL_DEC_SUCCESS) throw IOCodecError("JPEG XL: damaged header");
  state.alpha = info.alpha_bits > 0;
  state.format.num_channels = state.alpha ? 4 : 3;
  // The sizes are unsigned 32-bit; the cap keeps 3000000000 from turning negative in the cast.
  ctx.AllocateImage(static_cast<int>(std::min<std::uint32_t>(info.xsize, INT32_MAX)),
                    static_cast<int>(std::min<std::uint32_t>(info.ysize, INT32_MAX)), ieRGB24);
  ctx.Params().BitsPerSample = 8;
  ctx.Params().SamplesPerPixel = 3;
}

void OnNeedImageBuffer(JxlDecoder* decoder, DecodeState& state) {
  std::size_t size = 0;
  if (JxlDecoderImageOutBufferSize(decoder, &state.format, &size) != JXL_DEC_SUCCESS) {
    throw IOCodecError("JPEG XL: damaged header");
  }
  // The decoder keeps a pointer to this memory and writes through it later, so the vector must not
  // be resized while a picture is being decoded.
  state.pixels.resize(size);
  if (JxlDecoderSetImageOutBuffer(decoder, &state.format, state.pixels.data(), size) != JXL_DEC_SUCCESS) {
    throw IOCodecError("JPEG XL: damaged header");
  }
}

void OnBox(JxlDecoder* decoder, DecodeState& state) {
  // A new box ends the previous one, whose buffer must be released before another is set.
  state.exif.Finish(decoder);
  JxlBoxType type;
  // JXL_TRUE asks for the type inside a compressed box, matching the decompression switched on in
  // ReadJxl.
  if (JxlDecoderGetBoxType(decoder, type, JXL_TRUE) == JXL_DEC_SUCCESS && std::memcmp(type, "Exif", 4) == 0) {
    state.exif.Start(decoder);
  }
}

// Runs the decoder over the whole file; the picture is complete on return.
void RunDecoder(IOReadContext& ctx, JxlDecoder* decoder, DecodeState& state) {
  for (;;) {
    const JxlDecoderStatus status = JxlDecoderProcessInput(decoder);
    switch (status) {
      case JXL_DEC_BASIC_INFO: OnBasicInfo(ctx, decoder, state); break;
      case JXL_DEC_COLOR_ENCODING: state.profile = ProfileOf(decoder); break;
      case JXL_DEC_NEED_IMAGE_OUT_BUFFER: OnNeedImageBuffer(decoder, state); break;
      // Not the end: the loop runs on to JXL_DEC_SUCCESS, since an Exif box may follow the
      // picture.
      case JXL_DEC_FULL_IMAGE: state.pictureDone = true; break;
      case JXL_DEC_BOX: OnBox(decoder, state); break;
      case JXL_DEC_BOX_NEED_MORE_OUTPUT: state.exif.Grow(decoder); break;
      case JXL_DEC_SUCCESS:
        state.exif.Finish(decoder);
        if (!state.pictureDone) throw IOCodecError("JPEG XL: the file holds no picture");
        return;
      // The input was given whole and closed beforehand, so a request for more means the file ends
      // early.
      case JXL_DEC_NEED_MORE_INPUT: throw IOCodecError("JPEG XL: truncated file");
      default: throw IOCodecError("JPEG XL: damaged file");
    }
  }
}

}  // namespace

void ReadJxl(IOReadContext& ctx) {
  // Must stay alive and unchanged while the decoder runs, since libjxl reads from it without
  // taking a copy.
  const std::vector<std::uint8_t> file = ctx.Input().ReadRest();
  const JxlDecoderPtr decoder = JxlDecoderMake(nullptr);
  if (decoder == nullptr) throw IOCodecError("JPEG XL: out of memory");
  const JxlThreadParallelRunnerPtr runner =
      JxlThreadParallelRunnerMake(nullptr, JxlThreadParallelRunnerDefaultNumWorkerThreads());
  // Keeping the orientation leaves the pixels unrotated, as they are stored.
  if (runner == nullptr ||
      JxlDecoderSetParallelRunner(decoder.get(), JxlThreadParallelRunner, runner.get()) != JXL_DEC_SUCCESS ||
      JxlDecoderSubscribeEvents(decoder.get(), JXL_DEC_BASIC_INFO | JXL_DEC_COLOR_ENCODING | JXL_DEC_FULL_IMAGE |
                                                   JXL_DEC_BOX) != JXL_DEC_SUCCESS ||
      JxlDecoderSetKeepOrientation(decoder.get(), JXL_TRUE) != JXL_DEC_SUCCESS ||
      JxlDecoderSetDecompressBoxes(decoder.get(), JXL_TRUE) != JXL_DEC_SUCCESS ||
      JxlDecoderSetInput(decoder.get(), file.data(), file.size()) != JXL_DEC_SUCCESS) {
    throw IOCodecError("JPEG XL: the decoder cannot be set up");
  }
  JxlDecoderCloseInput(decoder.get());
  DecodeState state;
  try {
    RunDecoder(ctx, decoder.get(), state);
  } catch (const IOCodecError&) {
    // What was learnt of the file is kept with the failure.
    StoreReadMetadata(ctx.Params(), state.exif.Take(), std::move(state.profile));
    throw;
  }
  StoreReadMetadata(ctx.Params(), state.exif.Take(), std::move(state.profile));
  // A width of 100 gives 300 bytes a row, or 400 with alpha.
  const std::size_t stride = static_cast<std::size_t>(ctx.Bitmap().Width()) * state.format.num_channels;
  StoreRgbaPixels(ctx, state.pixels.data(), stride, static_cast<int>(state.format.num_channels), state.alpha);
}

}  // namespace vorn
