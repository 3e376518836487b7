// Helpers for the tests of the library-backed codecs: load a file through
// TImageIO, compare pictures within a tolerance, copy a sample under
// another name or cut short, and check that a library printed nothing.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "operations/io/image_io.h"
#include "operations/io/io_test_util.h"

namespace vorn::test {

// A buffer on the heap and the TImageIO that loads or saves it.
struct LoadedImage {
  LoadedImage() : io(&bitmap) { bitmap.SetFileThreshold(1 << 30); }
  LoadedImage(const LoadedImage&) = delete;
  LoadedImage& operator=(const LoadedImage&) = delete;

  TIEBitmap bitmap;
  TImageIO io;
};

inline std::unique_ptr<LoadedImage> Load(const std::string& path) {
  auto image = std::make_unique<LoadedImage>();
  image->io.LoadFromFile(path);
  return image;
}

// Loads `path` and fails the test when the load aborted.
inline std::unique_ptr<LoadedImage> LoadValid(const std::string& path) {
  auto image = Load(path);
  EXPECT_FALSE(image->io.Aborted()) << path << ": " << image->io.AbortReason();
  return image;
}

// Largest difference of any colour channel (and alpha, when both have it);
// -1 when sizes or kinds differ.
inline int MaxDifference(TIEBitmap& a, TIEBitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height() || a.Kind() != b.Kind()) return -1;
  if (a.Kind() != ieRGB24) return SamePixels(a, b) ? 0 : 255;
  int worst = 0;
  for (int y = 0; y < a.Height(); ++y) {
    std::vector<std::uint8_t> rowA(a.Row(y), a.Row(y) + 3 * a.Width());
    const std::uint8_t* rowB = b.Row(y);
    for (int i = 0; i < 3 * a.Width(); ++i) worst = std::max(worst, std::abs(rowA[i] - rowB[i]));
  }
  if (a.HasAlpha() && b.HasAlpha()) {
    for (int y = 0; y < a.Height(); ++y) {
      std::vector<std::uint8_t> rowA(a.Alpha().Row(y), a.Alpha().Row(y) + a.Width());
      const std::uint8_t* rowB = b.Alpha().Row(y);
      for (int x = 0; x < a.Width(); ++x) worst = std::max(worst, std::abs(rowA[x] - rowB[x]));
    }
  }
  return worst;
}

// `source` copied into `folder` as `name` (the codec is chosen by name).
inline std::string CopyAs(const TempFolder& folder, const std::string& source, const std::string& name) {
  const std::string target = folder.File(name);
  std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing);
  return target;
}

// The first `fraction` of `source`'s bytes, as `name`.
inline std::string TruncatedCopy(const TempFolder& folder, const std::string& source, const std::string& name,
                                 double fraction) {
  std::vector<std::uint8_t> bytes = ReadBytes(source);
  bytes.resize(static_cast<std::size_t>(static_cast<double>(bytes.size()) * fraction));
  const std::string target = folder.File(name);
  WriteBytes(target, bytes);
  return target;
}

// Every regular file directly in `folder` whose name ends with `suffix`.
inline std::vector<std::string> FilesIn(const std::string& folder, const std::string& suffix = "") {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().string();
    if (entry.is_regular_file() && name.size() >= suffix.size() &&
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
      files.push_back(name);
    }
  }
  std::ranges::sort(files);
  return files;
}

// Loads `path` with stderr captured; a library that prints is a fault.
inline std::unique_ptr<LoadedImage> LoadQuietly(const std::string& path) {
  testing::internal::CaptureStderr();
  auto image = Load(path);
  const std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_EQ(printed, "") << path;
  return image;
}

}  // namespace vorn::test
