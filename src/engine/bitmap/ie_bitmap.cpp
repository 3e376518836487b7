/*
 * Manages the storage of a pixel buffer and hides from its users where the rows lie. Allocation
 * runs through CreateStorage, which settles the location from the size and the file threshold, and
 * Row then turns an index into an address for that location. Operations that change kind, size or
 * location build a second bitmap, copy or convert into it and take its storage over through
 * AdoptStorage, so a failed allocation there leaves the original as it was. Views into a temporary
 * file belong to its file buffer, so they are released before the buffer is closed and move with
 * it when storage is swapped.
 */
#include "engine/bitmap/ie_bitmap.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

#include "engine/bitmap/bitmap_convert.h"
#include "engine/bitmap/engine_settings.h"

namespace vorn {
namespace {

// Block size of the file-to-file copy between two temporary-file buffers.
constexpr std::int64_t kFileCopyBlock = 1'048'576;

void RefusePlatformKind(TIEPixelKind kind) {
  switch (kind) {
    case ie32f: throw std::runtime_error("ie32f pixel format not allowed when Location=ieTBitmap");
    case ieCMYK: throw std::runtime_error("ieCMYK pixel format not allowed when Location=ieTBitmap");
    case ieRGB48: throw std::runtime_error("ieRGB48 pixel format not allowed when Location=ieTBitmap");
    default: break;
  }
}

}  // namespace

int BitsPerPixel(TIEPixelKind kind) {
  // Indexed by the numeric value of the kind, so the order must follow the enumeration. Values
  // past ieRGB48 give 0.
  static constexpr int kBits[] = {0, 1, 8, 8, 16, 24, 32, 32, 48};
  return kind <= ieRGB48 ? kBits[kind] : 0;
}

// Returns the bytes per row including padding. With 32-bit alignment, 10 pixels of 24 bits are 240
// bits, (240 + 31) >> 5 = 8 words, so 32 bytes. With 8-bit alignment, 10 one-bit pixels take 17 /
// 8 = 2 bytes. An alignment of zero or less counts as 8. The sum is done in 64 bits so that a row
// too long for an int is caught and throws instead of wrapping.
int ComputeRowLen(int width, int bitsPerPixel, int rowAlignBits) {
  const std::int64_t bits = std::int64_t(width) * bitsPerPixel;
  std::int64_t len;
  if (rowAlignBits == 32) {
    len = static_cast<std::int64_t>((static_cast<std::uint64_t>(bits) + 31) >> 5) * 4;
  } else {
    const std::int64_t align = rowAlignBits > 0 ? rowAlignBits : 8;
    len = (bits + align - 1) / align * (align / 8);
  }
  if (len > std::numeric_limits<std::int32_t>::max()) throw std::bad_alloc();
  return static_cast<int>(len);
}

// The threshold is read once here; changing the default later does not affect a bitmap that
// already exists.
TIEBitmap::TIEBitmap() : fileBuffer_(std::make_unique<TIEFileBuffer>()), fileThreshold_(InitialFileThreshold()) {}

TIEBitmap::~TIEBitmap() { Release(true); }

void TIEBitmap::ComputeGeometry() {
  bitCount_ = BitsPerPixel(kind_);
  rowLen_ = ComputeRowLen(width_, bitCount_, rowAlignBits_);
}

std::uint8_t* TIEBitmap::Row(int index) {
  switch (location_) {
    // Heap rows are stored bottom-up: in a bitmap of height 3, row 0 starts at 2 * rowLen_. The
    // temporary file and the drawable block are top-down. The index is not checked, so it must lie
    // within the height.
    case ieHeap: return data_ + std::int64_t(rowLen_) * (height_ - 1 - index);
    case ieTBitmap: return rowTable_[static_cast<size_t>(index)];
    case ieTempFile:
    default:
      // Only one current view is kept, so the address from the previous call ends here.
      ReleaseCurrentView();
      currentView_ = fileBuffer_->Map(std::int64_t(index) * rowLen_, rowLen_, rowAccess_);
      return currentView_->block.get();
  }
}

// Outside a temporary file the row address is stable anyway, so no view is recorded: RowViewCount
// does not grow, and the matching ReleaseRowView finds nothing at that position and returns.
std::uint8_t* TIEBitmap::RowView(int index) {
  if (location_ != ieTempFile) return Row(index);
  auto* view = fileBuffer_->Map(std::int64_t(index) * rowLen_, rowLen_, rowAccess_);
  extraViews_.push_back(view);
  return view->block.get();
}

void TIEBitmap::ReleaseRowView(int k) {
  if (k < 0 || k >= static_cast<int>(extraViews_.size())) return;
  fileBuffer_->Unmap(extraViews_[static_cast<size_t>(k)]);
  // Later views move down one position: after releasing view 0, the former view 1 must be released
  // as 0.
  extraViews_.erase(extraViews_.begin() + k);
}

void TIEBitmap::ReleaseCurrentView() {
  if (currentView_ == nullptr) return;
  fileBuffer_->Unmap(currentView_);
  currentView_ = nullptr;
}

void TIEBitmap::ReleaseAllViews() {
  ReleaseCurrentView();
  for (auto* view : extraViews_) fileBuffer_->Unmap(view);
  extraViews_.clear();
}

RgbTriple TIEBitmap::GetPaletteEntry(int index) const {
  if (index < 0 || index >= paletteLength_) return {};
  return palette_[static_cast<size_t>(index)];
}

void TIEBitmap::SetPaletteEntry(int index, RgbTriple color) {
  if (index < 0 || index >= paletteLength_) return;
  palette_[static_cast<size_t>(index)] = color;
}

// Release keeps the location, row alignment and file threshold, so values set before this call
// shape the new storage.
void TIEBitmap::Allocate(int width, int height, TIEPixelKind kind) {
  // A borrowed block cannot change size: the buffer takes storage of its own.
  Release(true);
  width_ = width;
  height_ = height;
  kind_ = kind;
  CreateStorage(false);
}

// Creates storage for the width, height and kind already set. With keepLocation the threshold rule
// is skipped, which Relocate needs to get the place it asked for. An empty size or ieNoPixels is
// no error: the bitmap just has no rows and a row length of 0.
void TIEBitmap::CreateStorage(bool keepLocation) {
  allMax_ = false;
  if (width_ <= 0 || height_ <= 0 || kind_ == ieNoPixels) {
    bitCount_ = BitsPerPixel(kind_);
    rowLen_ = 0;
    return;
  }
  if (kind_ == iePalette8) {
    palette_ = std::make_unique<RgbTriple[]>(256);
    paletteLength_ = 256;
  }
  if (location_ == ieTBitmap) {
    // Must come before ComputeGeometry, since the row length follows from the kind. The caller may
    // find Kind() different from what it requested.
    RefusePlatformKind(kind_);
    if (kind_ == ieGray16) kind_ = ieGray8;
  }
  ComputeGeometry();
  const std::int64_t size = std::int64_t(rowLen_) * height_;
  if (!keepLocation) {
    // A size equal to the threshold stays where it is. With a threshold of 1000 bytes, 999 moves
    // from file to heap and 1001 from heap to file. The drawable location is never changed here.
    if (location_ == ieTempFile && size < fileThreshold_)
      location_ = ieHeap;
    else if (location_ == ieHeap && size > fileThreshold_)
      location_ = ieTempFile;
  }
  if (location_ == ieTempFile) {
    if (fileBuffer_->Create(EngineTempFolder(), size)) return;
    location_ = ieHeap;  // no temporary file: silently use the heap
  }
  if (location_ == ieHeap) {
    CreateHeapStorage(size);
  } else {
    CreatePlatformStorage(size);
  }
}

void TIEBitmap::CreateHeapStorage(std::int64_t size) {
  // A large block: 32-byte aligned for SIMD loads, and in 2 MB pages where
  // the system allows, since a decoded photo is written once from top to
  // bottom and 4 KB page faults would cost as much as the decode.
  heapBlock_ = AllocateLargeBlock(static_cast<size_t>(size));
  data_ = heapBlock_.get();
}

void TIEBitmap::CreatePlatformStorage(std::int64_t size) {
  CreateHeapStorage(size);
  rowTable_.resize(static_cast<size_t>(height_));
  // Unlike heap storage, row 0 comes first in the block; Canvas relies on this when it returns
  // data_ as the top row.
  for (int y = 0; y < height_; ++y) rowTable_[static_cast<size_t>(y)] = data_ + std::int64_t(rowLen_) * y;
}

void TIEBitmap::Release(bool releaseAlpha) {
  palette_.reset();
  paletteLength_ = 0;
  // Views have to be unmapped while their file buffer is still open.
  ReleaseAllViews();
  fileBuffer_->Close();
  heapBlock_.reset();  // borrowed rows live outside heapBlock_ and stay
  data_ = nullptr;
  rowTable_.clear();
  width_ = height_ = bitCount_ = rowLen_ = 0;
  allMax_ = false;
  dataBorrowed_ = platformBorrowed_ = false;
  if (releaseAlpha) alpha_.reset();
}

// Leaves heapBlock_ empty, so Release forgets the caller's memory without freeing it. The row
// length comes from the current rowAlignBits_, and the caller's rows must be spaced to match.
void TIEBitmap::WrapRows(std::uint8_t* data, int width, int height, TIEPixelKind kind, TIELocation location) {
  Release(true);
  width_ = width;
  height_ = height;
  kind_ = kind;
  ComputeGeometry();
  location_ = location;
  data_ = data;
}

void TIEBitmap::WrapHeapRows(std::uint8_t* data, int width, int height, TIEPixelKind kind) {
  WrapRows(data, width, height, kind, ieHeap);
  // Set after WrapRows, because the Release inside it clears the flag.
  dataBorrowed_ = true;
}

void TIEBitmap::WrapTopDownRows(std::uint8_t* data, int width, int height, TIEPixelKind kind) {
  WrapRows(data, width, height, kind, ieTBitmap);
  platformBorrowed_ = true;
  // A negative height would turn into a huge unsigned size, so it is raised to 0.
  rowTable_.resize(static_cast<size_t>(std::max(height, 0)));
  for (int y = 0; y < height; ++y) rowTable_[static_cast<size_t>(y)] = data_ + std::int64_t(rowLen_) * y;
}

void TIEBitmap::Assign(TIEBitmap& source) {
  if (&source == this) return;
  const bool emptySource =
      source.Width() == 0 || source.Height() == 0 || source.RowLen() == 0 || source.BitCount() == 0;
  if (emptySource) {
    // An empty source empties this bitmap too, except in the drawable location, where the old
    // picture stays.
    if (location_ != ieTBitmap) Release(true);
    return;
  }
  Release(true);
  width_ = source.width_;
  height_ = source.height_;
  kind_ = source.kind_;
  rowAlignBits_ = source.rowAlignBits_;
  CreateStorage(false);
  if (location_ == ieTBitmap) allMax_ = source.allMax_;
  CopyPixelsFrom(source);
  if (!alphaRole_) {
    if (source.HasAlpha()) {
      // Release dropped the old alpha, so Alpha() creates a new one before it is assigned. The
      // recursion stops there, because a bitmap in the alpha role skips this block.
      Alpha().Assign(source.Alpha());
    } else {
      DropAlpha();
    }
  }
  for (int i = 0; i < paletteLength_; ++i) SetPaletteEntry(i, source.GetPaletteEntry(i));
  bwMode_ = source.bwMode_;
}

void TIEBitmap::CopyPixelsFrom(TIEBitmap& source) {
  RowAccessScope readOnly(source, ieRowRead);
  RowAccessScope writeOnly(*this, ieRowWrite);
  if (location_ == ieTempFile && source.location_ == ieTempFile && fileBuffer_->IsOpen() &&
      source.fileBuffer_->IsOpen()) {
    // Both views must go before the files are accessed directly: pending writes of the source have
    // to reach its file, and a view still open on this side could later write old bytes over the
    // copy.
    source.ReleaseCurrentView();
    ReleaseCurrentView();
    const std::int64_t total = std::min(fileBuffer_->Size(), source.fileBuffer_->Size());
    std::vector<std::uint8_t> block(static_cast<size_t>(std::min(total, kFileCopyBlock)));
    for (std::int64_t done = 0; done < total;) {
      // A total of 2,500,000 bytes is copied as two full blocks and a last one of 402,848.
      const std::int64_t n = std::min<std::int64_t>(kFileCopyBlock, total - done);
      source.fileBuffer_->ReadAt(done, block.data(), n);
      fileBuffer_->WriteAt(done, block.data(), n);
      done += n;
    }
    return;
  }
  const int bytes = std::min(rowLen_, source.rowLen_);
  const int rows = std::min(height_, source.height_);
  // Going through Row on both sides keeps the picture upright when one side is stored bottom-up
  // and the other top-down.
  for (int y = 0; y < rows; ++y) std::memcpy(Row(y), source.Row(y), static_cast<size_t>(bytes));
  ReleaseCurrentView();
}

TIEBitmap& TIEBitmap::Alpha() {
  if (alphaRole_) return *this;  // an alpha channel never gets one of its own
  if (!alpha_) {
    auto alpha = std::make_unique<TIEBitmap>();
    // Set before anything else, so that this bitmap can never be given an alpha of its own.
    alpha->alphaRole_ = true;
    alpha->fileThreshold_ = fileThreshold_;
    alpha->location_ = location_ == ieTBitmap ? ieHeap : location_;
    alpha->Allocate(width_, height_, ieGray8);
    alpha->Fill(255);
    // Stored only once it is allocated and filled as opaque; if either step throws, HasAlpha()
    // stays false.
    alpha_ = std::move(alpha);
  }
  return *alpha_;
}

void TIEBitmap::DropAlpha() { alpha_.reset(); }

void TIEBitmap::Fill(double value) {
  // The cast by way of a 64-bit integer keeps the low 32 bits, so -1 gives white, and 0xFF0000
  // gives blue, since red is the lowest byte.
  const auto colour = static_cast<std::uint32_t>(static_cast<std::int64_t>(value));
  const std::uint8_t red = colour & 0xFF;
  const std::uint8_t green = (colour >> 8) & 0xFF;
  const std::uint8_t blue = (colour >> 16) & 0xFF;
  const bool white = (colour & 0xFFFFFF) == 0xFFFFFF;
  for (int y = 0; y < height_; ++y) {
    std::uint8_t* row = Row(y);
    FillRow(row, kind_, width_, rowLen_, value, RgbTriple{blue, green, red});
  }
  ReleaseCurrentView();
  // Narrows the value just as FillRow does, so the flag matches what was stored: 511 in ieGray8 is
  // written as 255 and counts as maximum.
  switch (kind_) {
    case ieBW1: allMax_ = value != 0; break;
    case iePalette8:
    case ieGray8: allMax_ = static_cast<std::uint8_t>(static_cast<int>(value)) == 255; break;
    case ieGray16: allMax_ = static_cast<std::uint16_t>(static_cast<int>(value)) == 65535; break;
    case ie32f: allMax_ = static_cast<float>(value) == 1.0f; break;
    default: allMax_ = white; break;
  }
}

// Exchanges what describes or owns the pixels. Alpha, role, allMax_, access mode, threshold and
// bwMode_ stay with their bitmap, which is why a conversion keeps its alpha. A new storage member
// has to be added here, or geometry and memory would no longer belong together.
void TIEBitmap::SwapStorage(TIEBitmap& other) {
  std::swap(width_, other.width_);
  std::swap(height_, other.height_);
  std::swap(bitCount_, other.bitCount_);
  std::swap(rowLen_, other.rowLen_);
  std::swap(kind_, other.kind_);
  std::swap(rowAlignBits_, other.rowAlignBits_);
  std::swap(location_, other.location_);
  std::swap(heapBlock_, other.heapBlock_);
  std::swap(data_, other.data_);
  std::swap(rowTable_, other.rowTable_);
  std::swap(fileBuffer_, other.fileBuffer_);
  std::swap(currentView_, other.currentView_);
  std::swap(extraViews_, other.extraViews_);
  std::swap(dataBorrowed_, other.dataBorrowed_);
  std::swap(platformBorrowed_, other.platformBorrowed_);
  std::swap(palette_, other.palette_);
  std::swap(paletteLength_, other.paletteLength_);
}

void TIEBitmap::AdoptStorage(TIEBitmap& other) {
  // `other` holds freshly converted or relocated pixels: take them over and
  // let `other` free what this buffer held before.
  ReleaseAllViews();
  SwapStorage(other);
  other.Release(false);
}

void TIEBitmap::ConvertTo(TIEPixelKind kind) {
  if (kind == kind_) return;
  // In the drawable location only ieBW1 and ieRGB24 convert into each other. Other requests return
  // silently, so a caller that depends on the result has to check Kind().
  if (location_ == ieTBitmap && !((kind_ == ieBW1 && kind == ieRGB24) || (kind_ == ieRGB24 && kind == ieBW1))) return;
  TIEBitmap converted;
  converted.location_ = location_;
  converted.fileThreshold_ = fileThreshold_;
  converted.rowAlignBits_ = rowAlignBits_;
  converted.Allocate(width_, height_, kind);
  ConvertPixels(*this, converted);
  ReleaseCurrentView();
  AdoptStorage(converted);
  allMax_ = false;
}

void TIEBitmap::ResizeKeepingOverlap(int width, int height) {
  TIEBitmap resized;
  // Starts from the temporary file and lets the threshold rule in CreateStorage bring a small
  // result to the heap.
  resized.location_ = location_ == ieTBitmap ? ieTBitmap : ieTempFile;
  resized.fileThreshold_ = fileThreshold_;
  resized.rowAlignBits_ = rowAlignBits_;
  resized.Allocate(width, height, kind_);
  {
    RowAccessScope readOnly(*this, ieRowRead);
    RowAccessScope readWrite(resized, ieRowReadWrite);
    // The overlap is anchored at the top left. Pixels beyond it are not written here.
    const int rows = std::min(height_, resized.height_);
    const int bytes = std::min(rowLen_, resized.rowLen_);
    for (int y = 0; y < rows; ++y) std::memcpy(resized.Row(y), Row(y), static_cast<size_t>(bytes));
    resized.ReleaseCurrentView();
  }
  for (int i = 0; i < std::min(paletteLength_, resized.paletteLength_); ++i) resized.palette_[i] = palette_[i];
  AdoptStorage(resized);
  allMax_ = false;
  if (alpha_) alpha_->ResizeKeepingOverlap(width, height);
}

void TIEBitmap::SetWidth(int width) { ResizeKeepingOverlap(width, height_); }

void TIEBitmap::SetHeight(int height) { ResizeKeepingOverlap(width_, height); }

void TIEBitmap::TransferTo(TIEBitmap& other) {
  if (&other == this) return;
  // Empties the target first, so that the swaps below hand this bitmap nothing but released
  // storage and a null alpha.
  other.Release(true);
  ReleaseAllViews();
  other.SwapStorage(*this);
  std::swap(other.alpha_, alpha_);
  other.alphaRole_ = alphaRole_;
  // These are copied by hand because SwapStorage leaves them out, and before the final Release
  // resets allMax_.
  other.allMax_ = allMax_;
  other.rowAccess_ = rowAccess_;
  other.fileThreshold_ = fileThreshold_;
  other.bwMode_ = bwMode_;
  other.paletteColors_ = paletteColors_;
  fileBuffer_ = std::make_unique<TIEFileBuffer>();
  Release(true);
}

void TIEBitmap::Relocate(TIELocation location) {
  // Borrowed rows are copied even when the location is unchanged, which gives the bitmap storage
  // of its own.
  if (location == location_ && !dataBorrowed_ && !platformBorrowed_) return;
  TIEBitmap moved;
  moved.location_ = location;
  moved.fileThreshold_ = fileThreshold_;
  moved.rowAlignBits_ = rowAlignBits_;
  moved.width_ = width_;
  moved.height_ = height_;
  moved.kind_ = kind_;
  moved.CreateStorage(true);
  moved.CopyPixelsFrom(*this);
  for (int i = 0; i < std::min(paletteLength_, moved.paletteLength_); ++i) moved.palette_[i] = palette_[i];
  const bool allMax = allMax_;
  ReleaseCurrentView();
  AdoptStorage(moved);
  allMax_ = allMax;
}

// A bitmap already in the drawable location, wrapped rows included, is returned without copying.
// Otherwise the pixels move, and row addresses obtained earlier are no longer valid.
std::uint8_t* TIEBitmap::Canvas() {
  if (location_ != ieTBitmap) Relocate(ieTBitmap);
  return data_;
}

}  // namespace vorn
