// Helpers for the tests of our own codecs (PCX, DCX, ICO, CUR, Targa,
// WBMP): loading a file through TImageIO (under another extension where a
// test needs one) and comparing a loaded picture with a reference PNG, or
// with another loaded picture, pixel for pixel.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "operations/io/image_io.h"
#include "operations/io/io_test_util.h"
#include "operations/io/png/png_memory_decoder.h"

namespace vorn::test {

struct LoadedImage {
  TIEBitmap bitmap;
  TImageIO io{&bitmap};
};

inline std::unique_ptr<LoadedImage> Load(const std::string& path) {
  auto loaded = std::make_unique<LoadedImage>();
  loaded->bitmap.SetFileThreshold(1 << 30);
  loaded->io.LoadFromFile(path);
  return loaded;
}

// Empty when loading `path` into a buffer that holds a coded 2 x 2 picture
// set the aborted flag and left that picture alone (a refusal before
// anything was allocated); otherwise what went wrong.
inline std::string RefusalProblem(const std::string& path) {
  LoadedImage loaded;
  MakeCodedRGB(loaded.bitmap, 2, 2);
  loaded.io.LoadFromFile(path);
  if (!loaded.io.Aborted()) return "not aborted";
  if (loaded.bitmap.Width() != 2 || PixelRGB(loaded.bitmap, 1, 1) != CodedColour(1, 1)) return "buffer changed";
  return "";
}

// Loads `path` copied into `folder` under a name ending in `extension`
// (formats are chosen by extension alone).
inline std::unique_ptr<LoadedImage> LoadAs(const TempFolder& folder, const std::string& path,
                                           const std::string& extension) {
  const std::string copy = folder.File("copy" + extension);
  std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing);
  return Load(copy);
}

// Blue, green, red, alpha of pixel (x, y), whatever the buffer's kind.
inline std::array<int, 4> Bgra(TIEBitmap& image, int x, int y) {
  const int alpha = image.HasAlpha() ? image.Alpha().Row(y)[x] : 255;
  if (image.Kind() == ieBW1) {
    const int v = Bit(image, x, y) ? 255 : 0;
    return {v, v, v, alpha};
  }
  const RgbTriple c = PixelRGB(image, x, y);
  return {c.b, c.g, c.r, alpha};
}

inline std::string DescribePixel(const std::array<int, 4>& p) {
  return "(r " + std::to_string(p[2]) + ", g " + std::to_string(p[1]) + ", b " + std::to_string(p[0]) + ", a " +
         std::to_string(p[3]) + ")";
}

// Empty when `image` shows the PNG at `pngPath`: same size, alpha equal,
// colours equal (within `tolerance`) wherever a pixel is visible. Otherwise
// the first difference.
inline std::string DifferenceFromPng(TIEBitmap& image, const std::string& pngPath, int tolerance = 0) {
  const std::vector<std::uint8_t> bytes = ReadBytes(pngPath);
  const BgraPixels reference = DecodePngBytes(bytes.data(), bytes.size());
  if (image.Width() != reference.width || image.Height() != reference.height) {
    return "size " + std::to_string(image.Width()) + " x " + std::to_string(image.Height()) + ", reference " +
           std::to_string(reference.width) + " x " + std::to_string(reference.height);
  }
  for (int y = 0; y < reference.height; ++y) {
    for (int x = 0; x < reference.width; ++x) {
      const std::uint8_t* r = reference.Row(y) + 4 * x;
      const std::array<int, 4> want = {r[0], r[1], r[2], r[3]};
      const std::array<int, 4> have = Bgra(image, x, y);
      const bool visible = want[3] != 0;
      const auto near = [&](int c) { return std::abs(have[c] - want[c]) <= tolerance; };
      if (have[3] != want[3] || (visible && !(near(0) && near(1) && near(2)))) {
        return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " + DescribePixel(have) +
               ", reference " + DescribePixel(want);
      }
    }
  }
  return "";
}

// Empty when both show the same picture (kinds may differ: a 1-bit picture
// equals its black-and-white 24-bit form).
inline std::string DifferenceFromImage(TIEBitmap& image, TIEBitmap& reference) {
  if (image.Width() != reference.Width() || image.Height() != reference.Height()) {
    return "size " + std::to_string(image.Width()) + " x " + std::to_string(image.Height()) + ", reference " +
           std::to_string(reference.Width()) + " x " + std::to_string(reference.Height());
  }
  for (int y = 0; y < reference.Height(); ++y) {
    for (int x = 0; x < reference.Width(); ++x) {
      const std::array<int, 4> have = Bgra(image, x, y);
      const std::array<int, 4> want = Bgra(reference, x, y);
      if (have != want) {
        return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " + DescribePixel(have) +
               ", reference " + DescribePixel(want);
      }
    }
  }
  return "";
}

// The same for a portable map (loaded under ".ppm", so ".pnm" files of the
// suites serve too).
inline std::string DifferenceFromPortableMap(TIEBitmap& image, const TempFolder& folder, const std::string& path) {
  auto reference = LoadAs(folder, path, ".ppm");
  if (reference->io.Aborted()) return "reference did not load: " + reference->io.AbortReason();
  return DifferenceFromImage(image, reference->bitmap);
}

// A picture with a coded colour per pixel and an alpha channel that takes
// every value from 0 to 255 along the rows.
inline void MakeCodedRGBA(TIEBitmap& image, int width, int height) {
  MakeCodedRGB(image, width, height);
  TIEBitmap& alpha = image.Alpha();
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = alpha.Row(y);
    for (int x = 0; x < width; ++x) row[x] = static_cast<std::uint8_t>((x * 37 + y * 101) % 256);
  }
  alpha.FlushRows();
}

inline void MakeGreyRGB(TIEBitmap& image, int width, int height) {
  AllocateOnHeap(image, width, height, ieRGB24);
  PaintRGB(image, [](int x, int y) {
    const auto v = static_cast<std::uint8_t>(x * 17 + y * 3);
    return RgbTriple{v, v, v};
  });
}

inline void MakeChequerBW(TIEBitmap& image, int width, int height) {
  AllocateOnHeap(image, width, height, ieBW1);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) SetBit(image, x, y, (x * 3 + y) % 5 < 2);
  }
}

// Saves `image` to `path` with `params`, loads it back, and expects no abort.
inline std::unique_ptr<LoadedImage> SaveAndLoad(TIEBitmap& image, const std::string& path,
                                                const TIOParamsVals& params = {}) {
  TImageIO writer(&image);
  writer.Params() = params;
  writer.SaveToFile(path);
  EXPECT_FALSE(writer.Aborted()) << path << ": " << writer.AbortReason();
  auto loaded = Load(path);
  EXPECT_FALSE(loaded->io.Aborted()) << path << ": " << loaded->io.AbortReason();
  return loaded;
}

}  // namespace vorn::test
