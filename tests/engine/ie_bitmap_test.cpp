/*
 * Pins down the storage contract of the bitmap class: how long a row is, which way rows run in
 * memory, where the pixels live, and what happens to the alpha channel and palette when a bitmap
 * is copied, converted, resized or moved. Tests that need a known layout allocate through a heap
 * helper, while the file-backed ones share a fixture that gives the engine a folder of its own.
 * Pixels are checked by fetching rows again after each change, because on a file-backed bitmap a
 * row pointer lasts only until the next fetch.
 */
#include "engine/bitmap/ie_bitmap.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "bitmap_test_util.h"
#include "engine/bitmap/engine_settings.h"
#include "engine/bitmap/work_bitmap.h"

namespace vorn {
namespace {

using test::AllocateOnHeap;

struct RowLenCase {
  TIEPixelKind kind;
  int width;
  int rowLen;
};

// Row length is width times bits per pixel, rounded up to whole 32-bit units. Three RGB24 pixels
// are 72 bits, which round up to 96 bits or 12 bytes; 33 one-bit pixels need two units, so 8
// bytes.
TEST(TIEBitmapGeometry, RowLengthsArePaddedTo32Bits) {
  const RowLenCase cases[] = {
      {ieBW1, 1, 4},   {ieBW1, 32, 4},     {ieBW1, 33, 8},     {ieRGB24, 3, 12}, {ieRGB24, 4, 12},
      {ieRGB24, 1, 4}, {ieGray8, 5, 8},    {ieGray16, 3, 8},   {ieCMYK, 3, 12},  {ieRGB48, 1, 8},
      {ie32f, 2, 8},   {iePalette8, 4, 4}, {iePalette8, 0, 0},
  };
  for (const auto& c : cases) {
    TIEBitmap bitmap;
    AllocateOnHeap(bitmap, c.width, 2, c.kind);
    EXPECT_EQ(bitmap.RowLen(), c.width > 0 ? c.rowLen : 0) << "kind " << int(c.kind) << " width " << c.width;
  }
  // The third argument is the alignment in bits. With 8 there is no padding beyond the byte, so 3
  // x 24 bits give 9 bytes; with 16, three single bits still take 2 bytes.
  EXPECT_EQ(ComputeRowLen(3, 24, 8), 9);
  EXPECT_EQ(ComputeRowLen(3, 1, 16), 2);
}

TEST(TIEBitmapGeometry, HeapRowsAreStoredBottomUp) {
  TIEBitmap bitmap;
  AllocateOnHeap(bitmap, 5, 4, ieRGB24);
  ASSERT_EQ(bitmap.Location(), ieHeap);
  // The last row sits at the start of the block and row 0 comes 3 x 16 = 48 bytes later, so
  // stepping down the image means stepping back in memory.
  EXPECT_EQ(bitmap.Row(3), bitmap.HeapData());
  EXPECT_EQ(bitmap.Row(0), bitmap.HeapData() + 3 * bitmap.RowLen());
  // The start of the block must be a multiple of 32 bytes; the rows themselves are padded to 4
  // bytes.
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(bitmap.HeapData()) % 32, 0u);
}

TEST(TIEBitmapGeometry, NothingIsAllocatedForEmptySizesOrNoPixels) {
  TIEBitmap bitmap;
  AllocateOnHeap(bitmap, 0, 10, ieRGB24);
  EXPECT_EQ(bitmap.RowLen(), 0);
  // A real size with no pixel format must leave the data pointer null, so callers have to test the
  // kind and not just the dimensions.
  bitmap.Allocate(10, 10, ieNoPixels);
  EXPECT_EQ(bitmap.HeapData(), nullptr);
}

TEST(TIEBitmapLocation, ThresholdChoosesHeapOrTemporaryFile) {
  // 5x4 RGB24 = 16-byte rows x 4 = 64 bytes.
  struct Case {
    std::int32_t threshold;
    TIELocation start;
    TIELocation expected;
  };
  // Both comparisons are strict, so a bitmap of exactly 64 bytes keeps the location it started
  // with. A drawable bitmap is exempt: 64 bytes against a threshold of 0 still stays drawable.
  const Case cases[] = {
      {65, ieTempFile, ieHeap},                                // below the threshold moves to the heap
      {64, ieTempFile, ieTempFile},                            // equal stays where it is
      {64, ieHeap, ieHeap},         {63, ieHeap, ieTempFile},  // above moves to a file
      {0, ieTBitmap, ieTBitmap},
  };
  for (const auto& c : cases) {
    TIEBitmap bitmap;
    // Threshold and starting location have to be set first, since the choice of storage is made
    // inside Allocate.
    bitmap.SetFileThreshold(c.threshold);
    bitmap.SetLocation(c.start);
    bitmap.Allocate(5, 4, ieRGB24);
    EXPECT_EQ(bitmap.Location(), c.expected) << "threshold " << c.threshold;
  }
}

// Each bitmap takes its threshold when it is constructed, so changing the default later does not
// reach bitmaps that already exist.
TEST(TIEBitmapLocation, DefaultThresholdIsTakenAtCreation) {
  SetDefaultFileThreshold(1234);
  TIEBitmap preset;
  // Clearing the preset brings back the engine's own default. It also keeps 1234 from leaking into
  // later tests, because the setting is shared by the whole process.
  SetDefaultFileThreshold(std::nullopt);
  TIEBitmap measured;
  EXPECT_EQ(preset.FileThreshold(), 1234);
  EXPECT_GT(measured.FileThreshold(), 0);
}

// Gives each test a fresh folder for the engine's temporary files. The process id in its name
// keeps test processes running at the same time from deleting each other's files.
class TempFileBitmap : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() / ("vorn-bitmap-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    SetEngineTempFolder(folder_.string());
  }
  // The engine setting outlives the test, so it is cleared before the folder it points to is
  // removed.
  void TearDown() override {
    SetEngineTempFolder("");
    std::filesystem::remove_all(folder_);
  }
  // A threshold of 0 pushes a bitmap with any bytes at all into a file. The assertion stops the
  // test's assumptions from silently being checked against heap storage.
  static void AllocateInFile(TIEBitmap& bitmap, int width, int height, TIEPixelKind kind) {
    bitmap.SetFileThreshold(0);
    bitmap.Allocate(width, height, kind);
    ASSERT_EQ(bitmap.Location(), ieTempFile);
  }
  std::filesystem::path folder_;
};

TEST_F(TempFileBitmap, FileIsNamedAndSizedAndDeletedOnRelease) {
  TIEBitmap bitmap;
  AllocateInFile(bitmap, 10, 3, ieRGB24);
  // The name is taken while the file exists, so that its absence can be checked after Release.
  const std::filesystem::path file = bitmap.TempFileName();
  EXPECT_EQ(file.parent_path(), folder_);
  const std::string name = file.filename().string();
  // Four characters of prefix, eight upper-case hexadecimal digits and four of extension make 16.
  ASSERT_EQ(name.size(), 16u);
  EXPECT_EQ(name.substr(0, 4), "IMG-");
  EXPECT_EQ(name.substr(12), ".tmp");
  EXPECT_EQ(name.substr(4, 8).find_first_not_of("0123456789ABCDEF"), std::string::npos);
  // Ten RGB24 pixels are 30 bytes, padded to 32. Three such rows fill the file exactly, so it
  // holds no header.
  EXPECT_EQ(std::filesystem::file_size(file), 3u * 32u);
  bitmap.Release();
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(TempFileBitmap, RowWritesSurviveWithWriteAccessAndVanishReadOnly) {
  TIEBitmap bitmap;
  AllocateInFile(bitmap, 4, 3, ieGray8);
  bitmap.Fill(10);
  bitmap.Row(1)[2] = 99;
  // Fetching another row makes the bitmap let go of row 1. The 99 read next must therefore have
  // been written back to the file.
  bitmap.Row(0);
  EXPECT_EQ(bitmap.Row(1)[2], 99);

  bitmap.SetRowAccess(ieRowRead);
  bitmap.Row(2)[0] = 77;
  // With read access the edited row is dropped instead of written back, so the 77 is lost and the
  // value from Fill returns.
  bitmap.Row(0);
  bitmap.SetRowAccess(ieRowReadWrite);
  EXPECT_EQ(bitmap.Row(2)[0], 10);
}

TEST_F(TempFileBitmap, RowViewsStayValidUntilReleased) {
  TIEBitmap bitmap;
  AllocateInFile(bitmap, 4, 3, ieGray8);
  bitmap.Fill(0);
  // Unlike the pointer from Row(), a view keeps its own memory, so two rows can be edited side by
  // side.
  std::uint8_t* top = bitmap.RowView(0);
  std::uint8_t* bottom = bitmap.RowView(2);
  top[0] = 5;
  bottom[0] = 6;
  EXPECT_EQ(bitmap.Row(1)[0], 0);  // a plain Row() does not disturb the views
  EXPECT_EQ(top[0], 5);
  // The argument counts views in the order they were taken; it is not a row number. View 1 is
  // image row 2 here, and the edits to both rows must be in the file once the views are gone.
  bitmap.ReleaseRowView(1);
  bitmap.ReleaseRowView(0);
  EXPECT_EQ(bitmap.RowViewCount(), 0);
  EXPECT_EQ(bitmap.Row(0)[0], 5);
  EXPECT_EQ(bitmap.Row(2)[0], 6);
}

TEST_F(TempFileBitmap, AssignBetweenTwoFilesCopiesTheWholeFile) {
  TIEBitmap source, copy;
  AllocateInFile(source, 7, 5, ieRGB24);
  test::PaintRGB(source, [](int x, int y) {
    // Here x + 10 * y is different for each pixel, as x stays below 10, and peaks at 46, so a row
    // copied to the wrong place cannot go unnoticed.
    return RgbTriple{std::uint8_t(x), std::uint8_t(y), std::uint8_t(x + 10 * y)};
  });
  copy.SetFileThreshold(0);
  copy.Assign(source);
  ASSERT_EQ(copy.Location(), ieTempFile);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 7; ++x) EXPECT_EQ(test::PixelRGB(copy, x, y).r, x + 10 * y);
  }
  // Neither bitmap may come out of the copy read-only, or later writes to its rows would vanish
  // without an error.
  EXPECT_EQ(source.RowAccess(), ieRowReadWrite);
  EXPECT_EQ(copy.RowAccess(), ieRowReadWrite);
}

TEST_F(TempFileBitmap, UncreatableFileFallsBackToHeap) {
  // The parent folder does not exist either, so creating the file fails. Allocate must then fall
  // back to memory instead of throwing, even though the threshold asked for a file.
  SetEngineTempFolder((folder_ / "missing" / "deeper").string());
  TIEBitmap bitmap;
  bitmap.SetFileThreshold(0);
  bitmap.Allocate(4, 4, ieRGB24);
  EXPECT_EQ(bitmap.Location(), ieHeap);
}

TEST(TIEBitmapAlpha, CreatedOpaqueOnFirstRequestAndDiscardedByAllocate) {
  TIEBitmap bitmap;
  AllocateOnHeap(bitmap, 10, 10, ieRGB24);
  EXPECT_FALSE(bitmap.HasAlpha());
  // Asking for the channel is what creates it, so code that merely wants to know whether there is
  // one must call HasAlpha().
  TIEBitmap& alpha = bitmap.Alpha();
  EXPECT_EQ(alpha.Width(), 10);
  EXPECT_EQ(alpha.Height(), 10);
  EXPECT_EQ(alpha.Kind(), ieGray8);
  EXPECT_TRUE(alpha.AllMax());
  EXPECT_TRUE(alpha.AlphaRole());
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 10; ++x) ASSERT_EQ(alpha.Row(y)[x], 255);
  }
  // The channel is itself a bitmap but has none of its own, which ends the nesting.
  EXPECT_FALSE(alpha.HasAlpha());
  // A new allocation drops the old channel, which would no longer match the size.
  bitmap.Allocate(5, 5, ieRGB24);
  EXPECT_FALSE(bitmap.HasAlpha());
}

TEST(TIEBitmapAlpha, AssignCopiesOrRemovesTheAlphaChannel) {
  TIEBitmap withAlpha, plain, copy;
  AllocateOnHeap(withAlpha, 3, 2, ieRGB24);
  withAlpha.Alpha().Row(1)[2] = 17;
  AllocateOnHeap(plain, 3, 2, ieRGB24);

  copy.Assign(withAlpha);
  ASSERT_TRUE(copy.HasAlpha());
  EXPECT_EQ(copy.Alpha().Row(1)[2], 17);
  EXPECT_EQ(copy.Alpha().Row(0)[0], 255);

  // Assigning a bitmap without alpha has to remove the target's old channel; otherwise the earlier
  // picture's transparency would cling to the new pixels.
  copy.Assign(plain);
  EXPECT_FALSE(copy.HasAlpha());
}

TEST(TIEBitmapFill, AllMaxOnlyForMaximalValues) {
  struct Case {
    TIEPixelKind kind;
    double value;
    bool allMax;
  };
  // The fill value depends on the kind: a packed 8-bit-per-channel colour for RGB24 and also for
  // RGB48, a raw level for the greys, and 1.0 as the maximum for floats. One step below the
  // maximum in a single channel is enough to clear the flag.
  const Case cases[] = {
      {ieGray8, 255, true},      {ieGray8, 254, false},      {ieBW1, 1, true},        {ieBW1, 0, false},
      {ieRGB24, 0xFFFFFF, true}, {ieRGB24, 0xFFFFFE, false}, {ieGray16, 65535, true}, {ie32f, 1.0, true},
      {ie32f, 0.5, false},       {ieRGB48, 0xFFFFFF, true},
  };
  for (const auto& c : cases) {
    TIEBitmap bitmap;
    AllocateOnHeap(bitmap, 3, 2, c.kind);
    bitmap.Fill(c.value);
    EXPECT_EQ(bitmap.AllMax(), c.allMax) << "kind " << int(c.kind) << " value " << c.value;
  }
}

TEST(TIEBitmapFill, ColourIsSplitIntoChannels) {
  TIEBitmap bitmap;
  AllocateOnHeap(bitmap, 2, 2, ieRGB24);
  bitmap.Fill(0x123456);  // 0x00BBGGRR
  // RgbTriple lists blue, green, red, so a triple written as {0, 0, v} elsewhere in these tests
  // sets red.
  EXPECT_EQ(test::PixelRGB(bitmap, 1, 1), (RgbTriple{0x12, 0x34, 0x56}));
}

TEST(TIEBitmapConvert, MeanThresholdKeepsBlackAndWhiteHalves) {
  TIEBitmap bitmap;
  AllocateOnHeap(bitmap, 8, 4, ieRGB24);
  // The mean of equal black and white halves lies between 0 and 255, so thresholding there must
  // give back the same halves.
  test::PaintRGB(bitmap, [](int x, int) { return x < 4 ? RgbTriple{0, 0, 0} : RgbTriple{255, 255, 255}; });
  bitmap.ConvertTo(ieBW1);
  ASSERT_EQ(bitmap.Kind(), ieBW1);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 8; ++x) EXPECT_EQ(test::Bit(bitmap, x, y), x >= 4) << x << "," << y;
  }
}

TEST(TIEBitmapConvert, OrderedDitherFollowsTheBayerMatrix) {
  TIEBitmap bitmap;
  AllocateOnHeap(bitmap, 8, 8, ieGray8);
  bitmap.Fill(128);  // luminance 128 -> 32: white where the matrix is below 32
  // This selects the ordered dither; the test above leaves the mode alone and gets the mean
  // threshold.
  bitmap.SetBwMode(0);
  bitmap.ConvertTo(ieBW1);
  int white = 0;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) white += test::Bit(bitmap, x, y);
  }
  // An 8 x 8 Bayer matrix holds each value from 0 to 63 once, so exactly 32 of them are below 32.
  EXPECT_EQ(white, 32);
  EXPECT_TRUE(test::Bit(bitmap, 0, 0));   // M[0][0] = 0
  EXPECT_FALSE(test::Bit(bitmap, 0, 1));  // M[0][1] = 32
}

TEST(TIEBitmapConvert, OneBitAndGreyAndPaletteToColour) {
  TIEBitmap bw;
  // Nine pixels put the last one into a second byte, which catches mistakes at the byte boundary.
  AllocateOnHeap(bw, 9, 1, ieBW1);
  bw.Fill(0);
  test::SetBit(bw, 8, 0, true);
  bw.ConvertTo(ieRGB24);
  EXPECT_EQ(test::PixelRGB(bw, 8, 0), (RgbTriple{255, 255, 255}));
  EXPECT_EQ(test::PixelRGB(bw, 7, 0), (RgbTriple{0, 0, 0}));

  TIEBitmap palette;
  AllocateOnHeap(palette, 2, 1, iePalette8);
  palette.SetPaletteEntry(3, RgbTriple{1, 2, 3});
  palette.Row(0)[1] = 3;
  palette.ConvertTo(ieRGB24);
  EXPECT_EQ(test::PixelRGB(palette, 1, 0), (RgbTriple{1, 2, 3}));
  // The palette has no meaning once the pixels are true colour, so the conversion must drop it.
  EXPECT_EQ(palette.PaletteLength(), 0);
}

TEST(TIEBitmapConvert, DrawableLocationRefusesFloatCmykAnd48Bit) {
  for (TIEPixelKind kind : {ie32f, ieCMYK, ieRGB48}) {
    TIEBitmap bitmap;
    bitmap.SetLocation(ieTBitmap);
    EXPECT_THROW(bitmap.Allocate(2, 2, kind), std::runtime_error);
  }
  TIEBitmap grey16;
  grey16.SetLocation(ieTBitmap);
  // Sixteen-bit grey is not refused but reduced to 8 bits, so callers must read the kind back
  // after allocating. Three bytes per row are padded to 4.
  grey16.Allocate(3, 2, ieGray16);
  EXPECT_EQ(grey16.Kind(), ieGray8);
  EXPECT_EQ(grey16.RowLen(), 4);
  EXPECT_EQ(grey16.Row(1), grey16.Row(0) + 4);  // top-down
}

TEST(TIEBitmapStorage, SetWidthAndHeightKeepTheOverlap) {
  TIEBitmap bitmap;
  AllocateOnHeap(bitmap, 4, 3, ieRGB24);
  test::PaintRGB(bitmap, [](int x, int y) { return RgbTriple{0, 0, std::uint8_t(x + 10 * y)}; });
  bitmap.Alpha().Row(1)[1] = 9;
  bitmap.SetWidth(2);
  bitmap.SetHeight(5);
  EXPECT_EQ(bitmap.Width(), 2);
  EXPECT_EQ(bitmap.Height(), 5);
  // The red value 21 is 1 + 10 * 2, the value painted at column 1 of row 2, so neither resize
  // shifted the picture.
  EXPECT_EQ(test::PixelRGB(bitmap, 1, 2).r, 21);
  EXPECT_EQ(bitmap.Alpha().Height(), 5);
  EXPECT_EQ(bitmap.Alpha().Row(1)[1], 9);
  EXPECT_FALSE(bitmap.AllMax());
}

TEST(TIEBitmapStorage, TransferToMovesEverythingAndLeavesEmpty) {
  TIEBitmap from, to;
  AllocateOnHeap(from, 3, 3, ieRGB24);
  from.Fill(0x0000FF);
  // Called for its side effect: it creates the channel that has to move along.
  from.Alpha();
  // The target already owns pixels of another size and kind, which the transfer must replace.
  to.Allocate(1, 1, ieGray8);
  from.TransferTo(to);
  EXPECT_EQ(to.Width(), 3);
  EXPECT_TRUE(to.HasAlpha());
  EXPECT_EQ(test::PixelRGB(to, 2, 2).r, 255);
  EXPECT_EQ(from.Width(), 0);
  EXPECT_FALSE(from.HasAlpha());
}

TEST(TIEBitmapStorage, RelocateKeepsPixelsAlphaAndPalette) {
  TIEBitmap bitmap;
  AllocateOnHeap(bitmap, 3, 2, iePalette8);
  bitmap.SetPaletteEntry(7, RgbTriple{7, 8, 9});
  bitmap.Fill(7);
  bitmap.Alpha().Row(0)[0] = 1;
  // The route passes from file to top-down drawable memory and back to bottom-up heap, so the row
  // order has to be turned over on the way.
  for (TIELocation location : {ieTempFile, ieTBitmap, ieHeap}) {
    bitmap.Relocate(location);
    EXPECT_EQ(bitmap.Location(), location);
    EXPECT_EQ(bitmap.Row(1)[2], 7);
    EXPECT_EQ(bitmap.GetPaletteEntry(7), (RgbTriple{7, 8, 9}));
    EXPECT_EQ(bitmap.Alpha().Row(0)[0], 1);
  }
}

TEST(TIEBitmapStorage, WrappedRowsAreBorrowed) {
  // Two RGB24 pixels take 6 bytes, padded to 8, for each of the two rows.
  std::vector<std::uint8_t> block(8 * 2, 0);
  block[0] = 42;  // bottom row in heap layout
  {
    TIEBitmap bitmap;
    bitmap.WrapHeapRows(block.data(), 2, 2, ieRGB24);
    EXPECT_TRUE(bitmap.DataBorrowed());
    EXPECT_EQ(bitmap.Row(1)[0], 42);
    TIEBitmap topDown;
    // The same first byte is now read as part of the top row, since only the assumed row order
    // differs.
    topDown.WrapTopDownRows(block.data(), 2, 2, ieRGB24);
    EXPECT_EQ(topDown.Row(0)[0], 42);
  }
  EXPECT_EQ(block[0], 42);  // still ours
}

TEST(TIEWorkBitmap, RowsAreBottomUpAndResizeKeepsTheBlock) {
  TIEWorkBitmap work(5, 3, 24);
  EXPECT_EQ(work.RowLen(), 16);
  EXPECT_EQ(work.Row(0), work.Row(2) + 2 * 16);
  const std::uint8_t* block = work.Row(2);
  // Asking for the size it already has must not reallocate, so row pointers held across the call
  // stay good.
  work.Resize(5, 3, 24);
  EXPECT_EQ(work.Row(2), block);
  TIEMask empty(0, 4);
  EXPECT_TRUE(empty.Empty());
}

}  // namespace
}  // namespace vorn
