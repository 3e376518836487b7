/*
 * Tests reading and writing of TIFF files, and of raw fax pages, through the image loader. Reading
 * is checked against other formats of the same picture, against known sizes and against the
 * parameters filled in by the load. Writing is checked by saving generated pictures into a
 * temporary folder and loading them again, with exact pixels for lossless compressions and a
 * tolerance for JPEG. Other tests damage or cut files and check whether the load aborts and what
 * remains in the bitmap. Most comparisons use MaxDifference, whose result must be both
 * non-negative and within the limit.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "operations/io/lib_codec_test_util.h"

namespace vorn {
namespace {

using test::CopyAs;
using test::Load;
using test::LoadQuietly;
using test::LoadValid;
using test::MaxDifference;
using test::TempFolder;
using test::TestData;

// Both folder names keep their closing slash because the tables join them to file names by plain
// concatenation.
const std::string kLibtiff = "libtiff-test-images/";
const std::string kCommons = "commons-imaging/";
const std::string kOregon = "Oregon Scientific DS6639 - DSC_0307 - small";

// Both paths are relative to the test data root. The kind is checked separately from the pixels,
// so a bilevel file that arrives as ieRGB24 fails even if its colours agree.
struct SamePictureCase {
  std::string tiff;
  std::string reference;
  int tolerance;  // 16-bit and 16-bit palette sources round differently
  TIEPixelKind kind;
};

TEST(TiffCodec, ReadsRealFilesAsTheirSuitesOtherFormatsShowThem) {
  // The five fax-coded files share one PBM reference: fill bits and the choice of coding must not
  // change a single pixel.
  const SamePictureCase cases[] = {
      {kLibtiff + "rgb-3c-8b.tiff", kLibtiff + "rgb-3c-8b.ppm", 0, ieRGB24},
      {kLibtiff + "minisblack-1c-8b.tiff", kLibtiff + "minisblack-1c-8b.pgm", 0, ieRGB24},
      {kLibtiff + "miniswhite-1c-1b.tiff", kLibtiff + "miniswhite-1c-1b.pbm", 0, ieBW1},
      {kLibtiff + "rgb-3c-16b.tiff", kLibtiff + "rgb-3c-16b.ppm", 1, ieRGB24},
      {kCommons + "tiff/1/" + kOregon + ".tif", kCommons + "pbm/1/" + kOregon + ".ppm", 0, ieRGB24},
      {kCommons + "tiff/3/" + kOregon + " CCITT T.4 1D fill.tiff", kCommons + "pbm/1/" + kOregon + ".pbm", 0, ieBW1},
      {kCommons + "tiff/3/" + kOregon + " CCITT T.4 1D no fill.tiff", kCommons + "pbm/1/" + kOregon + ".pbm", 0, ieBW1},
      {kCommons + "tiff/3/" + kOregon + " CCITT T.4 2D fill.tiff", kCommons + "pbm/1/" + kOregon + ".pbm", 0, ieBW1},
      {kCommons + "tiff/3/" + kOregon + " CCITT T.4 2D no fill.tiff", kCommons + "pbm/1/" + kOregon + ".pbm", 0, ieBW1},
      {kCommons + "tiff/3/" + kOregon + " CCITT T.6.tiff", kCommons + "pbm/1/" + kOregon + ".pbm", 0, ieBW1},
  };
  for (const auto& c : cases) {
    auto tiff = LoadValid(TestData(c.tiff));
    auto reference = LoadValid(TestData(c.reference));
    EXPECT_EQ(tiff->bitmap.Kind(), c.kind) << c.tiff;
    const int difference = MaxDifference(tiff->bitmap, reference->bitmap);
    // Without this lower bound a negative result would slip under the tolerance and count as a
    // match.
    EXPECT_GE(difference, 0) << c.tiff;
    EXPECT_LE(difference, c.tolerance) << c.tiff;
  }
}

TEST(TiffCodec, PaletteFileMatchesTheSamePaletteInOtherFormats) {
  // The 8-bit palette TIFF has a 16-bit colour map: allow one step of rounding.
  auto tiff = LoadValid(TestData(kLibtiff + "palette-1c-8b.tiff"));
  // The picture held in gif is read from a BMP file, which stores its palette with 8 bits per
  // channel.
  auto gif = LoadValid(TestData(kLibtiff + "palette-1c-8b.bmp"));
  const int difference = MaxDifference(tiff->bitmap, gif->bitmap);
  EXPECT_GE(difference, 0);
  EXPECT_LE(difference, 1);
}

TEST(TiffCodec, AlphaIsTheSameStoredAssociatedOrNotInStripsOrTiles) {
  const std::string folder = TestData(kCommons + "tiff/12/");
  auto reference = LoadValid(folder + "TransparencyTestStripUnassociated.tif");
  // The loop below reads the reference's alpha rows, so the test has to stop here if there are
  // none.
  ASSERT_TRUE(reference->bitmap.HasAlpha());
  for (const char* name : {"TransparencyTestTileUnassociated.tif", "TransparencyTestStripAssociated.tif",
                           "TransparencyTestTileAssociated.tif"}) {
    auto image = LoadValid(folder + name);
    ASSERT_TRUE(image->bitmap.HasAlpha()) << name;
    // Premultiplied storage loses a little colour where alpha is small;
    // compare the alpha exactly and the opaque colours exactly.
    int alphaDifference = 0;
    int opaqueDifference = 0;
    // Both pictures are indexed by the size of image, so the four files must have equal
    // dimensions. Replacing one of them with a picture of another size breaks that condition.
    for (int y = 0; y < image->bitmap.Height(); ++y) {
      for (int x = 0; x < image->bitmap.Width(); ++x) {
        const int a = image->bitmap.Alpha().Row(y)[x];
        const int b = reference->bitmap.Alpha().Row(y)[x];
        alphaDifference = std::max(alphaDifference, std::abs(a - b));
        // The reference decides which pixels are opaque. At alpha 255 premultiplying changes
        // nothing, so there the colours must agree exactly in both storage forms.
        if (b == 255) {
          const RgbTriple p = test::PixelRGB(image->bitmap, x, y);
          const RgbTriple q = test::PixelRGB(reference->bitmap, x, y);
          opaqueDifference =
              std::max({opaqueDifference, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
        }
      }
    }
    EXPECT_EQ(alphaDifference, 0) << name;
    EXPECT_EQ(opaqueDifference, 0) << name;
  }
}

TEST(TiffCodec, ReadsTiledJpegOldJpegAndOtherVariants) {
  struct Variant {
    std::string file;
    int width;
    int height;
  };
  // A width of 0 marks a file whose exact size is not checked; it must still load and have a
  // positive width.
  const Variant variants[] = {
      {kLibtiff + "quad-tile.jpg.tiff", 512, 384},
      {kLibtiff + "quad-lzw-compat.tiff", 512, 384},
      {kLibtiff + "minisblack-2c-8b-alpha.tiff", 0, 0},
      {kLibtiff + "palette-1c-4b.tiff", 157, 151},
      {kLibtiff + "ojpeg_zackthecat_subsamp22_single_strip.tiff", 234, 213},
      {kLibtiff + "testfax4.tiff", 2453, 3369},
      {kCommons + "tiff/4/IndexColorPaletteTiled.tif", 0, 0},
      {kCommons + "tiff/14/TestJpegTiles.tiff", 0, 0},
      {kCommons + "tiff/14/TestJpegCMYK.tiff", 0, 0},
  };
  for (const auto& v : variants) {
    auto image = LoadValid(TestData(v.file));
    if (v.width > 0) {
      EXPECT_EQ(image->bitmap.Width(), v.width) << v.file;
      EXPECT_EQ(image->bitmap.Height(), v.height) << v.file;
    }
    EXPECT_GT(image->bitmap.Width(), 0) << v.file;
  }
}

TEST(TiffCodec, JpegInTiffVariantsShowTheUncompressedOriginal) {
  const std::string folder = TestData(kCommons + "tiff/14/");
  auto original = LoadValid(folder + "TestSample.tiff");
  for (const char* name : {"TestJpegStrips.tiff", "TestJpegTiles.tiff"}) {
    auto image = LoadValid(folder + name);
    // The sums below walk rows of both bitmaps using the width of image, so a different width has
    // to end the test first.
    ASSERT_EQ(image->bitmap.Width(), original->bitmap.Width()) << name;
    double total = 0;
    for (int y = 0; y < image->bitmap.Height(); ++y) {
      // A row holds three bytes per pixel, so a covers the whole row and i runs over single
      // channel values.
      std::vector<std::uint8_t> a(image->bitmap.Row(y), image->bitmap.Row(y) + 3 * image->bitmap.Width());
      const std::uint8_t* b = original->bitmap.Row(y);
      for (std::size_t i = 0; i < a.size(); ++i) total += std::abs(a[i] - b[i]);
    }
    // JPEG can be far off at a few sharp edges, so the error is averaged over all channel values
    // instead of taking the largest. A limit of 8 means that a picture of 100 x 100 pixels may
    // differ by less than 240000 in total.
    const double mean = total / (3.0 * image->bitmap.Width() * image->bitmap.Height());
    EXPECT_LT(mean, 8.0) << name;
  }
}

TEST(TiffCodec, FillsParametersFromTheFile) {
  auto fax = LoadValid(TestData(kLibtiff + "testfax4.tiff"));
  EXPECT_EQ(fax->io.Params().BitsPerSample, 1);
  EXPECT_EQ(fax->io.Params().SamplesPerPixel, 1);
  EXPECT_EQ(fax->io.Params().DpiX, 300);
  // The compression found in the file is reported back, so it can be compared with the one asked
  // for when saving.
  EXPECT_EQ(fax->io.Params().TIFF_Compression, IOTIFFCompression::ioTIFF_G4FAX);
  EXPECT_EQ(fax->io.Params().FileType, IOFileType::ioTIFF);

  auto grey = LoadValid(TestData(kLibtiff + "minisblack-1c-16b.tiff"));
  EXPECT_EQ(grey->io.Params().BitsPerSample, 16);
  EXPECT_EQ(grey->io.Params().SamplesPerPixel, 1);

  auto alpha = LoadValid(TestData(kLibtiff + "minisblack-2c-8b-alpha.tiff"));
  // The file stores two channels, but alpha is not counted as a sample: one grey sample is
  // reported and the alpha shows up in the bitmap.
  EXPECT_EQ(alpha->io.Params().SamplesPerPixel, 1);
  EXPECT_TRUE(alpha->bitmap.HasAlpha());

  auto pages = LoadValid(TestData(kLibtiff + "test_two_ifds.tif"));
  // ImageCount gives the pages in the file, although only one page ends up in the bitmap.
  EXPECT_EQ(pages->io.Params().ImageCount, 2);
}

TEST(TiffCodec, RawFaxPageIsDecodedAtFaxWidthWithItsResolution) {
  TempFolder folder;
  const std::string raw = TestData(kLibtiff + "miniswhite-1c-1b.g3");
  struct FaxName {
    const char* name;
    int dpiY;
  };
  // The same bytes are loaded under three names, so the different vertical resolution can only
  // come from the extension: 98 for .g3n and 196 for the other two. The horizontal value is 204
  // for all three.
  for (const FaxName& f : {FaxName{"page.fax", 196}, FaxName{"page.g3f", 196}, FaxName{"page.g3n", 98}}) {
    auto image = LoadQuietly(CopyAs(folder, raw, f.name));
    ASSERT_FALSE(image->io.Aborted()) << f.name << ": " << image->io.AbortReason();
    TIEBitmap& page = image->bitmap;
    EXPECT_EQ(page.Kind(), ieBW1);
    EXPECT_EQ(page.Width(), 1728);
    // fax2tiff counts 1734 rows; where the trailing end-of-page codes stop
    // being a blank row is a matter of counting, so allow one either way.
    EXPECT_NEAR(page.Height(), 1734, 1);
    EXPECT_EQ(image->io.Params().DpiX, 204) << f.name;
    EXPECT_EQ(image->io.Params().DpiY, f.dpiY) << f.name;
    // A thin diagonal from the top-left to the bottom-right corner on white.
    for (const int y : {10, page.Height() / 2, page.Height() - 10}) {
      int blackCount = 0;
      int firstBlack = -1;
      for (int x = 0; x < page.Width(); ++x) {
        // In an ieBW1 bitmap a clear bit is black, hence the negation.
        if (!test::Bit(page, x, y)) {
          ++blackCount;
          if (firstBlack < 0) firstBlack = x;
        }
      }
      EXPECT_GT(blackCount, 0) << "row " << y;
      EXPECT_LT(blackCount, 20) << "row " << y;
      // The line runs from corner to corner, so its x grows in proportion to y. With 1734 rows,
      // row 867 should first turn black near 867 x 1728 / 1734 = 864, give or take 20 pixels.
      EXPECT_NEAR(firstBlack, static_cast<double>(y) * page.Width() / page.Height(), 20.0) << "row " << y;
    }
  }
}

// The extension is one that the raw fax test uses, but the content decides. Read as a raw page it
// would have width 1728 and a vertical resolution of 196, not 2453 and 300.
TEST(TiffCodec, FaxExtensionWithATiffHeaderIsReadAsTiff) {
  TempFolder folder;
  auto image = LoadValid(CopyAs(folder, TestData(kLibtiff + "testfax4.tiff"), "scan.fax"));
  EXPECT_EQ(image->bitmap.Width(), 2453);
  EXPECT_EQ(image->io.Params().DpiY, 300);
}

TEST(TiffCodec, BrokenFilesAbortOrLoadWithoutCrashingOrPrinting) {
  std::vector<std::string> files = {
      kLibtiff + "test_ifd_loop_to_self.tif",       kLibtiff + "test_ifd_loop_to_first.tif",
      kLibtiff + "test_ifd_loop_subifd.tif",        kLibtiff + "testfax3_bug_513.tiff",
      kCommons + "tiff/2/bad-offsets-lengths.tiff", kCommons + "tiff/6/bad-interoperability.tiff",
  };
  // FilesIn returns full paths, while the table holds paths relative to the data root. The root is
  // cut off here because the loop puts it back through TestData.
  for (const auto& f : test::FilesIn(TestData("pillow"), ".tif")) files.push_back(f.substr(TestData("").size()));
  for (const auto& f : test::FilesIn(TestData("imagetestsuite/tif"))) files.push_back(f.substr(TestData("").size()));
  for (const auto& f : files) {
    auto image = LoadQuietly(TestData(f));
    // Aborting and loading are both accepted for these files; a load that reports success must
    // leave a picture with a positive width.
    if (!image->io.Aborted()) {
      EXPECT_GT(image->bitmap.Width(), 0) << f;
    }
  }
  // This file is in the list above too, where either outcome passes. Here the abort and a
  // non-empty reason are required.
  auto bug = Load(TestData(kLibtiff + "testfax3_bug_513.tiff"));
  EXPECT_TRUE(bug->io.Aborted());
  EXPECT_FALSE(bug->io.AbortReason().empty());
}

TEST(TiffCodec, DamagedStripKeepsTheRowsBeforeItAtTheAnnouncedSize) {
  TempFolder folder;
  TIEBitmap source;
  test::MakeCodedRGB(source, 64, 200);
  TImageIO writer(&source);
  // LZW makes the damage visible: overwritten codes upset the decoder, whereas in uncompressed
  // data they would just be other pixel values.
  writer.Params().TIFF_Compression = IOTIFFCompression::ioTIFF_LZW;
  writer.SaveToFile(folder.File("damaged.tif"));
  // libtiff writes the strips first and the directory last: wreck the
  // second half of the strip data and keep the directory.
  std::vector<std::uint8_t> bytes = test::ReadBytes(folder.File("damaged.tif"));
  // Only the third quarter of the file is overwritten. The first half keeps the early strips
  // intact, and the last quarter keeps the directory, without which the size of the picture would
  // be lost.
  for (std::size_t i = bytes.size() / 2; i < bytes.size() * 3 / 4; ++i) bytes[i] = 0xFF;
  test::WriteBytes(folder.File("damaged.tif"), bytes);

  auto damaged = LoadQuietly(folder.File("damaged.tif"));
  // The load reports the damage and still leaves a bitmap of full size, so a caller can have both
  // an abort and a usable picture.
  EXPECT_TRUE(damaged->io.Aborted());
  ASSERT_EQ(damaged->bitmap.Width(), 64);
  ASSERT_EQ(damaged->bitmap.Height(), 200);
  // Rows up to 40 of 200 lie in the first fifth of the picture, well before the damaged half of
  // the data.
  for (const int y : {0, 10, 40}) EXPECT_EQ(test::PixelRGB(damaged->bitmap, 7, y), test::PixelRGB(source, 7, y));
}

TEST(TiffCodec, CutFileAbortsWithoutCrashing) {
  TempFolder folder;
  // The fraction is the part that is kept: 0.0 gives an empty file and 0.9 loses only the last
  // tenth. The uncut file loads without trouble in the variants test.
  for (const double fraction : {0.0, 0.01, 0.3, 0.9}) {
    auto cut =
        LoadQuietly(test::TruncatedCopy(folder, TestData(kLibtiff + "quad-lzw-compat.tiff"), "cut.tif", fraction));
    EXPECT_TRUE(cut->io.Aborted()) << fraction;
  }
}

// The name is also the file name, so its extension selects the format. The bits and samples are
// what the reloaded file must report and are not set on the writer. A tolerance above 0 also
// selects the smooth picture in MakeSource.
struct WriteCase {
  const char* name;
  IOTIFFCompression compression;
  TIEPixelKind kind;
  bool alpha;
  int bitsPerSample;
  int samplesPerPixel;
  int tolerance;
};

// Lossy cases get a smooth picture: JPEG blurs the pixel-coded one's edges.
void MakeSource(TIEBitmap& image, TIEPixelKind kind, bool alpha, bool smooth) {
  if (kind == ieBW1) {
    // A width of 37 is no multiple of 8, so each row of bits fills five bytes with three bits to
    // spare. Mistakes in handling that padding show up here.
    test::AllocateOnHeap(image, 37, 23, ieBW1);
    for (int y = 0; y < 23; ++y) {
      for (int x = 0; x < 37; ++x) test::SetBit(image, x, y, (x * x + 3 * y) % 7 < 3);
    }
    // A bilevel source ends here, so alpha and smooth have no effect on it.
    return;
  }
  test::MakeCodedRGB(image, 37, 23);
  if (smooth) {
    test::PaintRGB(image, [](int x, int y) {
      // The largest values are 36 x 4 = 144 and 22 x 8 = 176, so neither cast wraps and the ramps
      // have no sharp step.
      return RgbTriple{static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 8), 128};
    });
  }
  // Pictures without alpha must leave before Alpha() is used below, as the round trip checks that
  // they come back without it.
  if (!alpha) return;
  for (int y = 0; y < 23; ++y) {
    // Here the cast does wrap: the last pixel gives 36 x 7 + 22 = 274, stored as 18. The values
    // thus cover both ends of the range, and alpha must survive unchanged.
    for (int x = 0; x < 37; ++x) image.Alpha().Row(y)[x] = static_cast<std::uint8_t>(x * 7 + y);
  }
}

TEST(TiffCodec, RoundTripsKeepPixelsDpiAndCompression) {
  // The fax compressions are paired only with bilevel sources, while LZW appears with both kinds.
  // JPEG is the one lossy row, with a tolerance of 12.
  const WriteCase cases[] = {
      {"plain.tif", IOTIFFCompression::ioTIFF_UNCOMPRESSED, ieRGB24, false, 8, 3, 0},
      {"lzw.tif", IOTIFFCompression::ioTIFF_LZW, ieRGB24, false, 8, 3, 0},
      {"zip.tiff", IOTIFFCompression::ioTIFF_ZIP, ieRGB24, true, 8, 3, 0},
      {"packbits.tif", IOTIFFCompression::ioTIFF_PACKBITS, ieRGB24, true, 8, 3, 0},
      {"g3-1d.tif", IOTIFFCompression::ioTIFF_G3FAX1D, ieBW1, false, 1, 1, 0},
      {"g3-2d.tif", IOTIFFCompression::ioTIFF_G3FAX2D, ieBW1, false, 1, 1, 0},
      {"g4.tif", IOTIFFCompression::ioTIFF_G4FAX, ieBW1, false, 1, 1, 0},
      {"rle.tif", IOTIFFCompression::ioTIFF_CCITT1D, ieBW1, false, 1, 1, 0},
      {"bits.tif", IOTIFFCompression::ioTIFF_LZW, ieBW1, false, 1, 1, 0},
      {"jpeg.tif", IOTIFFCompression::ioTIFF_JPEG, ieRGB24, false, 8, 3, 12},
  };
  TempFolder folder;
  for (const auto& c : cases) {
    TIEBitmap source;
    MakeSource(source, c.kind, c.alpha, c.tolerance > 0);
    TImageIO writer(&source);
    writer.Params().TIFF_Compression = c.compression;
    // The quality is set for all rows but matters only to the JPEG one, whose tolerance depends on
    // it; a lower quality would need a larger tolerance.
    writer.Params().TIFF_JPEGQuality = 95;
    // The two resolutions differ on purpose, so that exchanging them in the writer or the reader
    // is noticed.
    writer.Params().DpiX = 150;
    writer.Params().DpiY = 75;
    writer.SaveToFile(folder.File(c.name));
    ASSERT_FALSE(writer.Aborted()) << c.name << ": " << writer.AbortReason();

    auto loaded = LoadValid(folder.File(c.name));
    EXPECT_EQ(loaded->bitmap.Kind(), c.kind) << c.name;
    EXPECT_EQ(loaded->bitmap.HasAlpha(), c.alpha) << c.name;
    const int difference = MaxDifference(source, loaded->bitmap);
    EXPECT_GE(difference, 0) << c.name;
    EXPECT_LE(difference, c.tolerance) << c.name;
    const TIOParamsVals& params = loaded->io.Params();
    EXPECT_EQ(params.DpiX, 150) << c.name;
    EXPECT_EQ(params.DpiY, 75) << c.name;
    EXPECT_EQ(params.TIFF_Compression, c.compression) << c.name;
    EXPECT_EQ(params.BitsPerSample, c.bitsPerSample) << c.name;
    EXPECT_EQ(params.SamplesPerPixel, c.samplesPerPixel) << c.name;
  }
}

TEST(TiffCodec, GreyParametersWriteAGreyPageAndFaxNamesAFaxPage) {
  TempFolder folder;
  TIEBitmap source;
  test::AllocateOnHeap(source, 20, 10, ieRGB24);
  test::PaintRGB(source, [](int x, int y) {
    // The brightest pixel is 19 x 12 + 9 = 237, so the cast never wraps. Equal channels mean that
    // storing one sample loses nothing, which the exact comparison below relies on.
    const auto v = static_cast<std::uint8_t>(x * 12 + y);
    return RgbTriple{v, v, v};
  });
  TImageIO writer(&source);
  writer.Params().SamplesPerPixel = 1;
  writer.SaveToFile(folder.File("grey.tif"));
  auto grey = LoadValid(folder.File("grey.tif"));
  EXPECT_EQ(grey->io.Params().SamplesPerPixel, 1);
  EXPECT_EQ(MaxDifference(source, grey->bitmap), 0);

  // The same writer and source are used again, with the samples set back to 3 so that nothing in
  // the parameters asks for a grey or bilevel page. The .g3n extension alone must turn the grey
  // picture into black and white and choose the G3 2D compression.
  writer.Params().SamplesPerPixel = 3;
  writer.SaveToFile(folder.File("page.g3n"));
  ASSERT_FALSE(writer.Aborted()) << writer.AbortReason();
  auto fax = LoadValid(folder.File("page.g3n"));
  EXPECT_EQ(fax->bitmap.Kind(), ieBW1);
  EXPECT_EQ(fax->io.Params().TIFF_Compression, IOTIFFCompression::ioTIFF_G3FAX2D);
}

}  // namespace
}  // namespace vorn
