/*
 * Owns libpng's read or write objects for one codec run and turns a libpng error into stored text
 * followed by a longjmp, which lands at the setjmp the caller must set right after creating a
 * guard.
 */
#include "operations/io/png/png_codec.h"

#include <cstring>

#include "operations/io/codec_registry.h"

namespace vorn {

void PngErrorText::OnError(png_structp png, png_const_charp message) {
  auto* self = static_cast<PngErrorText*>(png_get_error_ptr(png));
  // Copies at most 255 characters, so the last byte of the zeroed buffer still ends the text.
  std::strncpy(self->text_, message, sizeof self->text_ - 1);
  png_longjmp(png, 1);
}

PngReadGuard::PngReadGuard() {
  // The cast fixes the pointer type that OnError casts back to from void*.
  png = png_create_read_struct(PNG_LIBPNG_VER_STRING, static_cast<PngErrorText*>(this), OnError, OnWarning);
  if (png != nullptr) info = png_create_info_struct(png);
}

PngReadGuard::~PngReadGuard() { png_destroy_read_struct(&png, &info, nullptr); }

PngWriteGuard::PngWriteGuard() {
  png = png_create_write_struct(PNG_LIBPNG_VER_STRING, static_cast<PngErrorText*>(this), OnError, OnWarning);
  if (png != nullptr) info = png_create_info_struct(png);
}

PngWriteGuard::~PngWriteGuard() { png_destroy_write_struct(&png, &info); }

void RegisterPngCodec(IOCodecRegistry& registry) { registry.Add({IOFileType::ioPNG, {".png"}, ReadPng, WritePng}); }

}  // namespace vorn
