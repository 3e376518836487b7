// TIEBitmap: the pixel buffer every image operation works on.
//
// Owns its rows (on the heap, in a temporary file, or in a top-down block
// that the GUI can wrap without copying), an optional 8-bit alpha channel
// (itself a TIEBitmap) and an optional 256-entry palette. Pixels are reached
// only through Row()/RowView(); in the temporary-file location only the row
// returned last by Row() is valid. One thread at a time: even reading a row
// changes the buffer's state. Allocation failures throw std::bad_alloc and
// leave the buffer without storage.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/bitmap/ie_file_buffer.h"
#include "engine/bitmap/large_block.h"
#include "engine/bitmap/pixel_kind.h"

namespace vorn {

class TIEBitmap {
 public:
  TIEBitmap();
  ~TIEBitmap();
  TIEBitmap(const TIEBitmap&) = delete;
  TIEBitmap& operator=(const TIEBitmap&) = delete;

  // Address of row `index` (0 = top).
  std::uint8_t* Row(int index);
  int BitCount() const { return bitCount_; }
  int Height() const { return height_; }
  int Width() const { return width_; }
  TIEPixelKind Kind() const { return kind_; }
  int RowLen() const { return rowLen_; }
  // Out-of-range indices read as black and are ignored on write.
  RgbTriple GetPaletteEntry(int index) const;
  void SetPaletteEntry(int index, RgbTriple color);
  int PaletteLength() const { return paletteLength_; }
  // Releases storage and alpha, then creates storage; contents undefined.
  void Allocate(int width, int height, TIEPixelKind kind);
  void Assign(TIEBitmap& source);

  void Release(bool releaseAlpha = true);
  // Like Row() but stays valid until ReleaseRowView(k), k being its position
  // among the views still held.
  std::uint8_t* RowView(int index);
  void ReleaseRowView(int k);
  // Writes back the temporary-file row view that Row() returned last (it is
  // also written back by the next Row() call or by Release).
  void FlushRows() { ReleaseCurrentView(); }
  int RowViewCount() const { return static_cast<int>(extraViews_.size()); }

  void ConvertTo(TIEPixelKind kind);
  // ieRGB24/ieCMYK/ieRGB48 take `value` as a colour 0x00BBGGRR.
  void Fill(double value);

  TIEBitmap& Alpha();
  bool HasAlpha() const { return alpha_ != nullptr; }
  void DropAlpha();

  void SetWidth(int width);
  void SetHeight(int height);
  void TransferTo(TIEBitmap& other);
  void Relocate(TIELocation location);

  // Wraps rows owned by someone else, bottom-up as on the heap (`data` is
  // the bottom row) or top-down as a drawable image (`data` is row 0).
  void WrapHeapRows(std::uint8_t* data, int width, int height, TIEPixelKind kind);
  void WrapTopDownRows(std::uint8_t* data, int width, int height, TIEPixelKind kind);
  // Moves the buffer to the drawable location and returns row 0 of its
  // contiguous top-down block (rows RowLen() apart).
  std::uint8_t* Canvas();

  std::uint8_t RowAccess() const { return rowAccess_; }
  void SetRowAccess(std::uint8_t access) { rowAccess_ = access; }
  TIELocation Location() const { return location_; }
  // Chooses where the next allocation goes (the threshold rule may still
  // move it between heap and temporary file).
  void SetLocation(TIELocation location) { location_ = location; }
  bool AllMax() const { return allMax_; }
  void SetAllMax(bool allMax) { allMax_ = allMax; }
  bool AlphaRole() const { return alphaRole_; }
  std::int32_t FileThreshold() const { return fileThreshold_; }
  void SetFileThreshold(std::int32_t bytes) { fileThreshold_ = bytes; }
  std::uint8_t BwMode() const { return bwMode_; }
  void SetBwMode(std::uint8_t mode) { bwMode_ = mode; }
  int PaletteColors() const { return paletteColors_; }
  void SetPaletteColors(int colors) { paletteColors_ = colors; }
  int RowAlignBits() const { return rowAlignBits_; }
  void SetRowAlignBits(int bits) { rowAlignBits_ = bits; }
  bool DataBorrowed() const { return dataBorrowed_; }
  bool PlatformBorrowed() const { return platformBorrowed_; }

  // Display-only adjustments that travel with the picture; the engine never
  // reads them, and the program offers no control that sets them, so the
  // image view draws the pixels as they are.
  int brightness = 0;
  int contrast = 0;

  // For tests and diagnostics.
  const std::uint8_t* HeapData() const { return data_; }
  std::string TempFileName() const { return fileBuffer_->FileName(); }

 private:
  void WrapRows(std::uint8_t* data, int width, int height, TIEPixelKind kind, TIELocation location);
  void CreateStorage(bool keepLocation);
  void CreateHeapStorage(std::int64_t size);
  void CreatePlatformStorage(std::int64_t size);
  void ReleaseCurrentView();
  void ReleaseAllViews();
  void CopyPixelsFrom(TIEBitmap& source);
  void AdoptStorage(TIEBitmap& other);
  void SwapStorage(TIEBitmap& other);
  void ResizeKeepingOverlap(int width, int height);
  void ComputeGeometry();

  // geometry
  int width_ = 0;
  int height_ = 0;
  int bitCount_ = 0;
  int rowLen_ = 0;
  TIEPixelKind kind_ = ieNoPixels;
  int rowAlignBits_ = 32;

  // storage
  TIELocation location_ = ieTempFile;
  LargeBlock heapBlock_;                 // heap or drawable block
  std::uint8_t* data_ = nullptr;         // first byte of pixel storage
  std::vector<std::uint8_t*> rowTable_;  // drawable location: row addresses
  std::unique_ptr<TIEFileBuffer> fileBuffer_;
  TIEFileBuffer::View* currentView_ = nullptr;
  std::vector<TIEFileBuffer::View*> extraViews_;
  bool dataBorrowed_ = false;
  bool platformBorrowed_ = false;

  // palette: 256 entries reserved for iePalette8
  std::unique_ptr<RgbTriple[]> palette_;
  int paletteLength_ = 0;

  std::unique_ptr<TIEBitmap> alpha_;
  bool alphaRole_ = false;
  bool allMax_ = false;

  std::uint8_t rowAccess_ = ieRowReadWrite;
  std::int32_t fileThreshold_ = 0;
  std::uint8_t bwMode_ = 1;
  int paletteColors_ = 256;
};

// Keeps a buffer's rowAccess at a value for a scope.
class RowAccessScope {
 public:
  RowAccessScope(TIEBitmap& bitmap, std::uint8_t access) : bitmap_(bitmap), saved_(bitmap.RowAccess()) {
    bitmap_.SetRowAccess(access);
  }
  ~RowAccessScope() { bitmap_.SetRowAccess(saved_); }
  RowAccessScope(const RowAccessScope&) = delete;
  RowAccessScope& operator=(const RowAccessScope&) = delete;

 private:
  TIEBitmap& bitmap_;
  std::uint8_t saved_;
};

}  // namespace vorn
