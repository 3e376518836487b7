/*
 * Loads the primary picture of a HEIF file through libheif into the context's 24-bit bitmap.
 * ReadHeif reads the whole input, opens it as a libheif context, stores metadata and the announced
 * size, then decodes and copies the pixels. Small deleters tie each libheif object to a
 * unique_ptr, so a throw at any step still releases what was opened. Errors in the picture itself
 * become IOCodecError, while missing or unreadable metadata just stays empty.
 */
#include <libheif/heif.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "operations/io/heif/heif_codec.h"
#include "operations/io/io_error.h"
#include "operations/io/photo_metadata.h"
#include "operations/io/rgba_pixels.h"

namespace vorn {
namespace {

struct ContextDeleter {
  void operator()(heif_context* context) const { heif_context_free(context); }
};
struct HandleDeleter {
  void operator()(const heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct ImageDeleter {
  void operator()(const heif_image* image) const { heif_image_release(image); }
};
struct OptionsDeleter {
  void operator()(heif_decoding_options* options) const { heif_decoding_options_free(options); }
};

void Check(const heif_error& error, const char* what) {
  if (error.code != heif_error_Ok) throw IOCodecError(std::string("HEIF: ") + what + ": " + error.message);
}

// Asks for at most one block ID, so only the first Exif block counts. A missing, empty or
// unreadable block gives an empty result, so bad metadata does not stop the load.
IOExif ExifOf(const heif_image_handle& handle) {
  heif_item_id id = 0;
  if (heif_image_handle_get_list_of_metadata_block_IDs(&handle, "Exif", &id, 1) < 1) return {};
  std::vector<std::uint8_t> payload(heif_image_handle_get_metadata_size(&handle, id));
  if (payload.empty() || heif_image_handle_get_metadata(&handle, id, payload.data()).code != heif_error_Ok) return {};
  return ExifFromPayload(payload.data(), payload.size());
}

std::vector<std::uint8_t> ProfileOf(const heif_image_handle& handle) {
  const heif_color_profile_type type = heif_image_handle_get_color_profile_type(&handle);
  // Only these two types carry raw ICC bytes; a picture described by nclx values has no profile to
  // copy.
  if (type != heif_color_profile_type_prof && type != heif_color_profile_type_rICC) return {};
  std::vector<std::uint8_t> profile(heif_image_handle_get_raw_color_profile_size(&handle));
  if (profile.empty() || heif_image_handle_get_raw_color_profile(&handle, profile.data()).code != heif_error_Ok) {
    return {};
  }
  return profile;
}

// The primary picture as stored, interleaved 8-bit RGB or RGBA.
std::unique_ptr<heif_image, ImageDeleter> Decode(const heif_image_handle& handle, bool alpha) {
  const std::unique_ptr<heif_decoding_options, OptionsDeleter> options(heif_decoding_options_alloc());
  if (options == nullptr) throw IOCodecError("HEIF: out of memory");
  // Keeps the stored orientation and crop. Otherwise a 4000 x 3000 picture with a quarter turn
  // would come out 3000 x 4000 and fail the size check in ReadHeif.
  options->ignore_transformations = 1;
  options->convert_hdr_to_8bit = 1;
  heif_image* image = nullptr;
  Check(heif_decode_image(&handle, &image, heif_colorspace_RGB,
                          alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, options.get()),
        "damaged picture data");
  return std::unique_ptr<heif_image, ImageDeleter>(image);
}

}  // namespace

void ReadHeif(IOReadContext& ctx) {
  // The context reads from this buffer without copying it. Declared before the context, it is
  // destroyed after it, and it must stay unchanged until then.
  const std::vector<std::uint8_t> file = ctx.Input().ReadRest();
  const std::unique_ptr<heif_context, ContextDeleter> context(heif_context_alloc());
  if (context == nullptr) throw IOCodecError("HEIF: out of memory");
  Check(heif_context_read_from_memory_without_copy(context.get(), file.data(), file.size(), nullptr),
        "not a readable HEIF file");
  heif_image_handle* primary = nullptr;
  Check(heif_context_get_primary_image_handle(context.get(), &primary), "no primary picture");
  const std::unique_ptr<const heif_image_handle, HandleDeleter> handle(primary);
  const bool alpha = heif_image_handle_has_alpha_channel(primary) != 0;
  StoreReadMetadata(ctx.Params(), ExifOf(*primary), ProfileOf(*primary));
  // The stored size, before the file's own rotation and cropping.
  const int width = heif_image_handle_get_ispe_width(primary);
  const int height = heif_image_handle_get_ispe_height(primary);
  // Allocated before decoding, so a picture that fails to decode still leaves a bitmap of the
  // announced size.
  ctx.AllocateImage(width, height, ieRGB24);
  ctx.Params().BitsPerSample = 8;
  ctx.Params().SamplesPerPixel = 3;
  const auto image = Decode(*primary, alpha);
  // StoreRgbaPixels receives no dimensions, only a stride, so the decoded picture must match the
  // bitmap allocated above.
  if (heif_image_get_width(image.get(), heif_channel_interleaved) != width ||
      heif_image_get_height(image.get(), heif_channel_interleaved) != height) {
    throw IOCodecError("HEIF: the picture is not the size its header announces");
  }
  int stride = 0;
  const std::uint8_t* pixels = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
  if (pixels == nullptr || stride <= 0) throw IOCodecError("HEIF: damaged picture data");
  // Rows may be padded, so the stride comes from libheif. The 4 or 3 bytes per pixel must agree
  // with the chroma that Decode chose from the same flag.
  StoreRgbaPixels(ctx, pixels, static_cast<std::size_t>(stride), alpha ? 4 : 3, alpha);
}

}  // namespace vorn
