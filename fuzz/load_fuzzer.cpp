// libFuzzer target: hands arbitrary bytes to the reader of one extension
// through TImageIO, exactly as a user's file would arrive. A reader must
// never crash, hang, leak or read outside the data, and may only raise the
// documented file errors; anything else is a finding.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/bitmap/engine_settings.h"
#include "operations/io/image_io.h"
#include "operations/io/io_error.h"

namespace {

// The file lives on a memory file system where there is one.
std::string InputPath() {
  const char* folder = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  return std::string(folder) + "/vorn-fuzz-" + std::to_string(::getpid()) + VORN_FUZZ_EXTENSION;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = InputPath();
  // Keep every pixel buffer on the heap: the sanitizers watch it there.
  vorn::SetDefaultFileThreshold(std::int64_t{1} << 40);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);

  vorn::TIEBitmap image;
  vorn::TImageIO io(&image);
  try {
    io.LoadFromFile(path);
  } catch (const vorn::EIOFileError&) {
    // A file the system refuses to open is a documented outcome.
  }
  return 0;
}
