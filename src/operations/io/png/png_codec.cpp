#include "operations/io/png/png_codec.h"

#include <cstring>

#include "operations/io/codec_registry.h"

namespace vorn {

void TPngErrorText::OnError(png_structp png, png_const_charp message) {
  auto* self = static_cast<TPngErrorText*>(png_get_error_ptr(png));
  std::strncpy(self->text_, message, sizeof self->text_ - 1);
  png_longjmp(png, 1);
}

TPngReadGuard::TPngReadGuard() {
  png = png_create_read_struct(PNG_LIBPNG_VER_STRING, static_cast<TPngErrorText*>(this), OnError, OnWarning);
  if (png != nullptr) info = png_create_info_struct(png);
}

TPngReadGuard::~TPngReadGuard() { png_destroy_read_struct(&png, &info, nullptr); }

TPngWriteGuard::TPngWriteGuard() {
  png = png_create_write_struct(PNG_LIBPNG_VER_STRING, static_cast<TPngErrorText*>(this), OnError, OnWarning);
  if (png != nullptr) info = png_create_info_struct(png);
}

TPngWriteGuard::~TPngWriteGuard() { png_destroy_write_struct(&png, &info); }

void RegisterPngCodec(TIOCodecRegistry& registry) { registry.Add({TIOFileType::ioPNG, {".png"}, ReadPng, WritePng}); }

}  // namespace vorn
