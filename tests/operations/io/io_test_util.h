// Helpers for the file-layer tests: a scratch folder, raw file bytes, and
// pixel-coded test images.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bitmap_test_util.h"
#include "engine/bitmap/ie_bitmap.h"

namespace vorn::test {

// A fresh folder under the system's temporary folder, removed with its
// contents at the end of the test.
class TempFolder {
 public:
  // mkdtemp replaces the X characters in place, so it needs a writable string; path_ then takes a
  // copy of the finished name.
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vorn-io-test-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  // Two copies would both remove the same folder, so copying is ruled out.
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  // Gives bare names, without descending into subfolders. The iteration order is unspecified, so
  // comparing against a list of several names would need sorting first.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) names.push_back(entry.path().filename());
    return names;
  }

 private:
  std::string path_;
};

// A file that cannot be opened reads as an empty vector.
inline std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Opening for output truncates, so existing content is replaced.
inline void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void WriteText(const std::string& path, const std::string& text) {
  WriteBytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

inline bool FileExists(const std::string& path) { return std::filesystem::exists(path); }

inline std::string TestData(const std::string& relative) { return std::string(VORN_TESTDATA) + "/" + relative; }

// Pixel (x, y) gets a colour that identifies it.
inline RgbTriple CodedColour(int x, int y) {
  // The casts wrap at 256. Pixel (4, 1) becomes (29, 16, 31).
  return RgbTriple{static_cast<std::uint8_t>(x * 7 + y), static_cast<std::uint8_t>(y * 13 + 3),
                   static_cast<std::uint8_t>(x * 5 + y * 11)};
}

inline void MakeCodedRGB(TIEBitmap& bitmap, int width, int height) {
  AllocateOnHeap(bitmap, width, height, ieRGB24);
  PaintRGB(bitmap, CodedColour);
}

// Every pixel (and every alpha value, when both have alpha) equal.
inline bool SamePixels(TIEBitmap& a, TIEBitmap& b, std::string* where = nullptr) {
  if (a.Width() != b.Width() || a.Height() != b.Height() || a.Kind() != b.Kind()) {
    if (where) *where = "size or kind differs";
    return false;
  }
  // Covers the bytes that hold pixels and leaves row padding out: 9 for 65 one-bit pixels, 195 for
  // 65 RGB ones.
  const int bytes = (a.Width() * a.BitCount() + 7) / 8;
  for (int y = 0; y < a.Height(); ++y) {
    // Copied before b.Row is called, so the comparison does not rely on the first pointer
    // outliving the second call.
    std::vector<std::uint8_t> rowA(a.Row(y), a.Row(y) + bytes);
    const std::uint8_t* rowB = b.Row(y);
    for (int i = 0; i < bytes; ++i) {
      int mask = 0xFF;
      // Ignores the unused low bits of a one-bit row's last byte: a width of 65 leaves one pixel
      // there, and the mask is 0x80.
      if (a.Kind() == ieBW1 && i == bytes - 1 && a.Width() % 8 != 0) mask = 0xFF << (8 - a.Width() % 8) & 0xFF;
      if ((rowA[static_cast<std::size_t>(i)] & mask) != (rowB[i] & mask)) {
        if (where) *where = "row " + std::to_string(y) + " byte " + std::to_string(i);
        return false;
      }
    }
  }
  if (a.HasAlpha() != b.HasAlpha()) {
    if (where) *where = "alpha presence differs";
    return false;
  }
  // Alpha is a bitmap too, so the same comparison runs on it.
  return !a.HasAlpha() || SamePixels(a.Alpha(), b.Alpha(), where);
}

// Follows links, so a link reports its target's mode. The mask keeps the set-id and sticky bits
// along with the permissions.
inline int FileMode(const std::string& path) {
  struct stat info {};
  stat(path.c_str(), &info);
  return static_cast<int>(info.st_mode & 07777);
}

}  // namespace vorn::test
