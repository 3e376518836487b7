#include "operations/io/png/png_memory_decoder.h"

#include <png.h>

#include <string>

#include "operations/io/codec.h"
#include "operations/io/io_error.h"

namespace vorn {
namespace {

// Deflate expands data at most 1032 times and a pixel takes at least one
// bit, so a PNG of n bytes cannot hold more than n x 1032 x 8 pixels: a
// larger claim is refused before its buffer is allocated.
constexpr std::int64_t kMaxDeflateRatio = 1032;

bool PlausibleSize(const png_image& image, std::size_t dataSize) {
  const std::int64_t pixels = static_cast<std::int64_t>(image.width) * image.height;
  return pixels > 0 && pixels <= kMaxImagePixels &&
         pixels <= static_cast<std::int64_t>(dataSize) * kMaxDeflateRatio * 8;
}

// Frees libpng's reading state on every way out.
class PngImage {
 public:
  PngImage() {
    image_.version = PNG_IMAGE_VERSION;
    image_.opaque = nullptr;
  }
  ~PngImage() { png_image_free(&image_); }
  PngImage(const PngImage&) = delete;
  PngImage& operator=(const PngImage&) = delete;

  png_image& Get() { return image_; }
  [[noreturn]] void Fail() const { throw IOCodecError(std::string("PNG: ") + image_.message); }

 private:
  png_image image_{};
};

}  // namespace

BgraPixels DecodePngBytes(const std::uint8_t* data, std::size_t size) {
  PngImage png;
  png_image& image = png.Get();
  if (png_image_begin_read_from_memory(&image, data, size) == 0) png.Fail();
  if (!PlausibleSize(image, size)) {
    throw IOCodecError("PNG: image size " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                       " is not valid");
  }
  image.format = PNG_FORMAT_BGRA;
  BgraPixels pixels;
  pixels.width = static_cast<int>(image.width);
  pixels.height = static_cast<int>(image.height);
  pixels.bgra.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, pixels.bgra.data(), 0, nullptr) == 0) png.Fail();
  return pixels;
}

}  // namespace vorn
