/*
 * Checks reading of Windows icons and cursors and writing of icons. Loaded pictures are compared
 * with PNG or portable-map references, and a table pins which entry of a multi-picture file is
 * chosen and what the parameters then report. Broken files must abort, while a few odd ones must
 * still load. The writing tests go beyond a round trip and look at bytes of the saved file,
 * because directory and mask errors could go unnoticed when the same program reads the file back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "operations/io/codec_registry.h"
#include "operations/io/own_codec_test_util.h"

namespace vorn {
namespace {

using test::DifferenceFromImage;
using test::DifferenceFromPng;
using test::Load;
using test::ReadBytes;
using test::TempFolder;
using test::TestData;

TEST(IcoCodec, IconsMatchTheirReferencePictures) {
  const std::pair<std::string, std::string> cases[] = {
      {"gdk-pixbuf-tests/test-images/reftests/squares.ico",
       "gdk-pixbuf-tests/test-images/reftests/squares.ico.ref.png"},
      {"pillow/hopper_mask.ico", "pillow/hopper_mask.png"},
  };
  // The two irregular pairs come first; the others are built from one name, the reference keeping
  // the icon's extension: smile.ico goes with smile.ico.png.
  std::vector<std::pair<std::string, std::string>> all(std::begin(cases), std::end(cases));
  for (const char* name :
       {"bmp-24bpp-mask", "bmp-32bpp-alpha", "lenient-bpp", "multiple_entries_with_different_bit_depth",
        "png-32bpp-alpha", "png_l8", "png_rgb8", "smile", "two-entry-order-test"}) {
    all.push_back({std::string("image-rs/images/ico/images/") + name + ".ico",
                   std::string("image-rs/reference/ico/images/") + name + ".ico.png"});
  }
  for (const auto& [icon, reference] : all) {
    auto loaded = Load(TestData(icon));
    ASSERT_FALSE(loaded->io.Aborted()) << icon << ": " << loaded->io.AbortReason();
    // Holds whatever depth the entry stores: smile.ico, a palette picture of 4 bits per pixel,
    // also arrives as RGB24.
    EXPECT_EQ(loaded->bitmap.Kind(), ieRGB24) << icon;
    EXPECT_EQ(DifferenceFromPng(loaded->bitmap, TestData(reference)), "") << icon;
    EXPECT_EQ(loaded->io.Params().FileType, IOFileType::ioICO) << icon;
    EXPECT_EQ(loaded->io.Params().DpiX, 300) << icon;
  }
}

TEST(IcoCodec, IconsAndCursorsShowTheSamePictureAsTheirPortableMapTwins) {
  const std::string photo = "Oregon Scientific DS6639 - DSC_0307 - small";
  // The icon and the cursor sample share one reference. In the photo's case 44 is 300 - 256, what
  // remains of the width in one byte, so a reader trusting the directory would produce a picture
  // of the wrong width.
  const std::pair<std::string, std::string> cases[] = {
      {"sdl2-image-tests/sample.ico", "sdl2-image-tests/sample.pnm"},
      {"sdl2-image-tests/sample.cur", "sdl2-image-tests/sample.pnm"},
      // Its directory says 44 pixels wide (300 does not fit a byte); the
      // bitmap header says 300.
      {"commons-imaging/ico/1/" + photo + ".ico", "commons-imaging/pbm/1/" + photo + ".ppm"},
  };
  TempFolder folder;
  for (const auto& [icon, pnm] : cases) {
    auto loaded = Load(TestData(icon));
    ASSERT_FALSE(loaded->io.Aborted()) << icon << ": " << loaded->io.AbortReason();
    EXPECT_FALSE(loaded->bitmap.HasAlpha()) << icon << ": an empty mask leaves the picture opaque";
    EXPECT_EQ(test::DifferenceFromPortableMap(loaded->bitmap, folder, TestData(pnm)), "") << icon;
  }
  auto cursor = Load(TestData("sdl2-image-tests/sample.cur"));
  EXPECT_EQ(cursor->io.Params().FileType, IOFileType::ioCUR);
}

TEST(IcoCodec, TheLargestAndThenDeepestPictureIsChosen) {
  // One row per file: the side of the chosen picture, which is square in all of them, its position
  // counted from 0, the number of entries, and the depth. Bits per sample times samples per pixel
  // gives the colour depth, so 8 and 3 mean 24 bits, while 4 and 1 mean a palette of up to 16
  // colours. In python.ico the last of three entries wins, so taking the first one would fail.
  struct Case {
    const char* file;
    int size;
    int index;
    int count;
    int bitsPerSample;
    int samplesPerPixel;
  };
  const Case cases[] = {
      {"pillow/python.ico", 48, 2, 3, 8, 3},
      {"pillow/pillow.ico", 256, 0, 5, 8, 3},  // a PNG entry
      {"image-rs/images/ico/images/multiple_entries_with_different_bit_depth.ico", 48, 5, 9, 8, 3},
      {"pillow/hopper_unexpected.ico", 16, 0, 1, 8, 1},
      {"pillow/black_and_white.ico", 16, 0, 1, 1, 1},
      {"image-rs/images/ico/images/smile.ico", 32, 0, 2, 4, 1},
      {"exiftool-stubs/ICO.ico", 1, 0, 1, 1, 1},
      {"pillow/deerstalker.cur", 32, 0, 1, 8, 3},
      {"pillow/hopper_256x256.ico", 256, 0, 1, 8, 3},
  };
  for (const Case& c : cases) {
    auto loaded = Load(TestData(c.file));
    ASSERT_FALSE(loaded->io.Aborted()) << c.file << ": " << loaded->io.AbortReason();
    EXPECT_EQ(loaded->bitmap.Width(), c.size) << c.file;
    EXPECT_EQ(loaded->bitmap.Height(), c.size) << c.file;
    const TIOParamsVals& params = loaded->io.Params();
    EXPECT_EQ(params.ImageIndex, c.index) << c.file;
    EXPECT_EQ(params.ImageCount, c.count) << c.file;
    EXPECT_EQ(params.BitsPerSample, c.bitsPerSample) << c.file;
    EXPECT_EQ(params.SamplesPerPixel, c.samplesPerPixel) << c.file;
  }
}

TEST(IcoCodec, OddButReadableFilesLoad) {
  // Cursors whose directory gives a data size smaller than a bitmap header,
  // and a 32-bit icon whose unused mask is cut short.
  const std::pair<const char*, int> cases[] = {
      {"pillow/mask_1.cur", 1},
      {"pillow/mask_L.cur", 1},
      {"image-rs/images/ico/images/truncated_mask_32bpp.ico", 64},
      {"image-rs/images/ico/images/bmp_v5_with_icc.ico", 127},
  };
  for (const auto& [file, width] : cases) {
    auto loaded = Load(TestData(file));
    // Only success and width are checked here, not the pixels.
    EXPECT_FALSE(loaded->io.Aborted()) << file << ": " << loaded->io.AbortReason();
    EXPECT_EQ(loaded->bitmap.Width(), width) << file;
  }
}

TEST(IcoCodec, BrokenFilesAbortAndHostileOnesNeverCrash) {
  std::vector<std::string> mustAbort = {
      "image-rs/bad/ico/Bad_smile-incorrect-image-length.ico",
      "pillow/decompression_bomb.ico",
      "pillow/no_cursors.cur",
  };
  for (const auto& entry : std::filesystem::directory_iterator(TestData("gdk-pixbuf-tests/test-images/fail"))) {
    if (entry.path().extension() == ".ico") mustAbort.push_back(entry.path());
  }
  for (const auto& entry : std::filesystem::directory_iterator(TestData("image-rs/regression/ico"))) {
    mustAbort.push_back(entry.path());
  }
  // Three files are named above, so the two folders must supply the other seven. A missing or
  // added sample stops the test here, before any load, and the number has to change along with the
  // samples.
  ASSERT_EQ(mustAbort.size(), 10u);
  for (const std::string& file : mustAbort) {
    // Paths from the folder listings already begin with the TestData folder, the three named ones
    // do not. The leading slash tells them apart, which relies on TestData giving an absolute
    // path.
    auto loaded = Load(file[0] == '/' ? file : TestData(file));
    EXPECT_TRUE(loaded->io.Aborted()) << file;
  }
  // These may load or abort; the test asks only that the load returns and leaves no picture wider
  // than 256.
  for (const char* file : {"bad-header.ico", "bug776040.ico", "crash.ico", "invalid.2.ico"}) {
    auto loaded = Load(TestData(std::string("gdk-pixbuf-tests/test-images/randomly-modified/") + file));
    EXPECT_LE(loaded->bitmap.Width(), 256) << file;
  }
}

TEST(IcoCodec, RoundTripsKeepPixelsAndAlphaAtAnySize) {
  TempFolder folder;
  const std::pair<void (*)(TIEBitmap&, int, int), const char*> makers[] = {
      {test::MakeCodedRGB, "opaque"},
      {test::MakeCodedRGBA, "alpha"},
  };
  for (const auto& [make, name] : makers) {
    // 33 is the first width whose one-bit rows, padded to 32 bits, need a second word; 256 and 300
    // are the ones that no longer fit the directory's width byte.
    for (const int width : {1, 16, 33, 256, 300}) {
      TIEBitmap source;
      make(source, width, 7);
      const std::string path = folder.File("r.ico");
      auto loaded = test::SaveAndLoad(source, path);
      EXPECT_EQ(loaded->bitmap.HasAlpha(), source.HasAlpha()) << name << " " << width;
      EXPECT_EQ(DifferenceFromImage(loaded->bitmap, source), "") << name << " " << width;
      const std::vector<std::uint8_t> bytes = ReadBytes(path);
      // The file header takes 6 bytes, so bytes 6 and 7 are the width and height of the first
      // directory entry. Widths 256 and 300 are both written as 0, yet the picture must come back
      // at its full width, which the directory alone cannot tell.
      EXPECT_EQ(bytes[6], width >= 256 ? 0 : width) << "directory width byte";
      EXPECT_EQ(bytes[7], 7) << "directory height byte";
    }
  }
  TIEBitmap bilevel;
  test::MakeChequerBW(bilevel, 9, 9);
  auto loaded = test::SaveAndLoad(bilevel, folder.File("b.ico"));
  EXPECT_EQ(DifferenceFromImage(loaded->bitmap, bilevel), "");
}

TEST(IcoCodec, FullyTransparentPixelsAreMaskedForReadersWithoutAlpha) {
  TempFolder folder;
  TIEBitmap source;
  test::MakeCodedRGB(source, 9, 2);
  TIEBitmap& alpha = source.Alpha();
  // One transparent pixel at the left end of the top row and one at the right end of the bottom
  // row. The expected mask has no other bits set, so the test also relies on the rest of the alpha
  // channel being opaque from the start.
  alpha.Row(0)[0] = 0;
  alpha.Row(1)[8] = 0;
  alpha.FlushRows();
  TImageIO writer(&source);
  writer.SaveToFile(folder.File("m.ico"));
  const std::vector<std::uint8_t> bytes = ReadBytes(folder.File("m.ico"));
  // Header, directory, bitmap header, 9 x 2 BGRA pixels, then the mask rows
  // (4 bytes each), bottom row first.
  const std::size_t mask = 6 + 16 + 40 + 9 * 2 * 4;
  ASSERT_EQ(bytes.size(), mask + 2 * 4);
  // A set bit marks a transparent pixel, the leftmost pixel in the highest bit. The bottom row
  // comes first: its x = 8 is the top bit of the second byte, 0x80. The top row's x = 0 is the top
  // bit of the first byte. Nine bits are padded to 4 bytes.
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + mask, bytes.end()),
            (std::vector<std::uint8_t>{0x00, 0x80, 0, 0, 0x80, 0x00, 0, 0}));
}

TEST(IcoCodec, CursorsCannotBeSavedAndNothingIsCreated) {
  TempFolder folder;
  TIEBitmap source;
  test::MakeCodedRGB(source, 4, 4);
  TImageIO writer(&source);
  // The refusal is reported through Aborted(), not by an exception. The folder is new, so a file
  // found there could only come from this save.
  writer.SaveToFile(folder.File("c.cur"));
  EXPECT_TRUE(writer.Aborted());
  EXPECT_FALSE(test::FileExists(folder.File("c.cur")));
}

}  // namespace
}  // namespace vorn
