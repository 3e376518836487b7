// Camera raw files, read only, through LibRaw: demosaiced with the camera's
// white balance into 8-bit sRGB at the size LibRaw develops (the sensor's
// visible area, turned as the camera recorded). LibRaw recognises the
// camera by the file's content; the extension only chose this codec.
#include <libraw/libraw.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "operations/io/codec_module.h"
#include "operations/io/io_error.h"

namespace vorn {
namespace {

struct ProcessedImageDeleter {
  void operator()(libraw_processed_image_t* image) const { LibRaw::dcraw_clear_mem(image); }
};
using ProcessedImage = std::unique_ptr<libraw_processed_image_t, ProcessedImageDeleter>;

// LibRaw's default handlers print to stderr; these keep the first report.
struct RawMessages {
  std::string error;

  static void OnDataError(void* self, const char*, const int offset) {
    auto* messages = static_cast<RawMessages*>(self);
    if (messages->error.empty()) messages->error = "camera raw data damaged at offset " + std::to_string(offset);
  }
  static void OnMemoryError(void* self, const char*, const char* where) {
    auto* messages = static_cast<RawMessages*>(self);
    if (messages->error.empty()) messages->error = std::string("camera raw: out of memory in ") + where;
  }
};

void Check(int code, const char* step) {
  if (code != LIBRAW_SUCCESS) throw IOCodecError(std::string("camera raw ") + step + ": " + libraw_strerror(code));
}

void ConfigureDevelopment(LibRaw& raw) {
  libraw_output_params_t& params = raw.imgdata.params;
  params.output_bps = 8;
  params.output_color = 1;  // sRGB
  params.use_camera_wb = 1;
  params.user_flip = -1;  // as the camera recorded
}

// The visible area the file announces, turned as the camera recorded,
// known before the slow steps run (development may still change it a
// little, for example for sensors with non-square pixels).
void AllocateAnnouncedSize(IOReadContext& ctx, LibRaw& raw) {
  const libraw_image_sizes_t& sizes = raw.imgdata.sizes;
  const bool turned = (sizes.flip & 4) != 0;
  ctx.AllocateImage(turned ? sizes.height : sizes.width, turned ? sizes.width : sizes.height, ieRGB24);
}

void StoreImage(IOReadContext& ctx, const libraw_processed_image_t& image) {
  if (image.type != LIBRAW_IMAGE_BITMAP || image.bits != 8 || (image.colors != 3 && image.colors != 1)) {
    throw IOCodecError("camera raw: unexpected developed image");
  }
  TIEBitmap& bitmap = ctx.Bitmap();
  if (image.width != bitmap.Width() || image.height != bitmap.Height()) {
    ctx.AllocateImage(image.width, image.height, ieRGB24);
  }
  const int colours = image.colors;
  const std::size_t stride = static_cast<std::size_t>(image.width) * colours;
  for (int y = 0; y < image.height; ++y) {
    const std::uint8_t* source = image.data + y * stride;
    std::uint8_t* row = bitmap.Row(y);
    for (int x = 0; x < image.width; ++x) {
      const std::uint8_t* p = source + static_cast<std::size_t>(x) * colours;
      row[3 * x] = p[colours == 3 ? 2 : 0];
      row[3 * x + 1] = p[colours == 3 ? 1 : 0];
      row[3 * x + 2] = p[0];
    }
    ctx.ReportRows(y + 1, image.height);
  }
}

void ReadRaw(IOReadContext& ctx) {
  std::vector<std::uint8_t> file = ctx.Input().ReadRest();
  auto raw = std::make_unique<LibRaw>(LIBRAW_OPTIONS_NONE);
  RawMessages messages;
  raw->set_dataerror_handler(&RawMessages::OnDataError, &messages);
  raw->set_memerror_handler(&RawMessages::OnMemoryError, &messages);
  ConfigureDevelopment(*raw);
  Check(raw->open_buffer(file.data(), file.size()), "file");
  TIOParamsVals& params = ctx.Params();
  params.BitsPerSample = 8;
  params.SamplesPerPixel = 3;
  AllocateAnnouncedSize(ctx, *raw);
  Check(raw->unpack(), "data");
  Check(raw->dcraw_process(), "development");
  int code = LIBRAW_SUCCESS;
  const ProcessedImage image(raw->dcraw_make_mem_image(&code));
  if (!image) Check(code == LIBRAW_SUCCESS ? LIBRAW_UNSPECIFIED_ERROR : code, "development");
  StoreImage(ctx, *image);
  if (!messages.error.empty()) ctx.Fail(messages.error);
}

}  // namespace

VORN_CODEC_MODULE({IOFileType::ioRAW, ReadRaw, nullptr})

}  // namespace vorn
