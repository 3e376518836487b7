// The fuzz targets' entries. A fuzzer build names its one target
// LLVMFuzzerTestOneInput; built with VORN_FUZZ_REPLAY (the tests that replay
// kept findings), each keeps its own name so that one test program can run
// them all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#ifdef VORN_FUZZ_REPLAY
#define VORN_FUZZ_TARGET(name) int name(const std::uint8_t* data, std::size_t size)
#else
#define VORN_FUZZ_TARGET(name) extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
#endif

namespace vorn::fuzz {

int FuzzIni(const std::uint8_t* data, std::size_t size);
int FuzzConfigStore(const std::uint8_t* data, std::size_t size);
int FuzzRecentFiles(const std::uint8_t* data, std::size_t size);
int FuzzLanguage(const std::uint8_t* data, std::size_t size);
int FuzzVornArgs(const std::uint8_t* data, std::size_t size);
// Reads `data` as a file of `extension` (".bmp"), writes and reads it back.
int RoundTrip(const std::uint8_t* data, std::size_t size, const std::string& extension);

}  // namespace vorn::fuzz
