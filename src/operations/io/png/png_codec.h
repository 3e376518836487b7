// PNG (.png) through libpng and zlib: reader in png_reader.cpp, writer in
// png_writer.cpp.
//
// libpng reports errors by longjmp; the guards below own the library
// objects and the error text, and follow the same rules as the JPEG codec:
// every object with a destructor is created before setjmp, and no function
// that calls the library holds one.
#pragma once

#include <png.h>

#include <string>

#include "operations/io/codec.h"
#include "operations/io/io_error.h"
#include "operations/io/resolution.h"

namespace vorn {

void ReadPng(IOReadContext& ctx);
void WritePng(IOWriteContext& ctx);

// The message of the error that longjmp'd; warnings are dropped.
class PngErrorText {
 public:
  std::string Message() const { return std::string("PNG: ") + text_; }
  static void OnError(png_structp png, png_const_charp message);
  static void OnWarning(png_structp, png_const_charp) {}

 private:
  char text_[256] = {};
};

class PngReadGuard : public PngErrorText {
 public:
  PngReadGuard();
  ~PngReadGuard();
  PngReadGuard(const PngReadGuard&) = delete;
  PngReadGuard& operator=(const PngReadGuard&) = delete;

  png_structp png = nullptr;
  png_infop info = nullptr;
};

class PngWriteGuard : public PngErrorText {
 public:
  PngWriteGuard();
  ~PngWriteGuard();
  PngWriteGuard(const PngWriteGuard&) = delete;
  PngWriteGuard& operator=(const PngWriteGuard&) = delete;

  png_structp png = nullptr;
  png_infop info = nullptr;
};

}  // namespace vorn
