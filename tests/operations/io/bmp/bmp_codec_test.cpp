/*
 * Checks BMP reading and writing through TImageIO. The writing tests set the parameters before
 * SaveToFile, and where the format matters they read the header bytes straight from the file, so a
 * writer mistake cannot be hidden by a reader that shares it. The BmpSuite tests decode sample
 * files and compare them with a table of sizes and resolutions, or with each other. Files written
 * here go to a TempFolder, where successive cases reuse one name.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "operations/io/bmp/bmp_format.h"
#include "operations/io/image_io.h"
#include "operations/io/io_test_images.h"

namespace vorn {
namespace {

using test::MakeBilevel;
using test::MakeCodedRGB;
using test::MakeCodedWithAlpha;
using test::MakeGrey;
using test::MakeTwoColours;
using test::ReadBytes;
using test::SamePixels;
using test::TempFolder;
using test::TestData;

// Little-endian read; the caller must make sure that at + 3 lies inside the vector. The top byte
// is cast before the shift because a plain int could overflow into its sign bit.
std::uint32_t LE32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

struct BmpFields {
  std::uint32_t headerSize;
  int bitCount;
  std::uint32_t compression;
};

// The information header starts at byte 14, after the file header, and begins with its own size.
// The 12-byte OS/2 1.x form has 16-bit width and height, so its bit count sits at byte 24, and it
// has no compression field, reported here as 0. Longer headers keep the bit count at 28 and the
// compression at 30.
BmpFields FieldsOf(const std::string& path) {
  const auto bytes = ReadBytes(path);
  const std::uint32_t headerSize = LE32(bytes, 14);
  if (headerSize == 12) return {headerSize, bytes[24] | bytes[25] << 8, 0};
  return {headerSize, bytes[28] | bytes[29] << 8, LE32(bytes, 30)};
}

// Fixes the colour count so that the function fits the three-argument make pointer in DepthCase.
void MakeSixteenColours(TIEBitmap& image, int width, int height) { test::MakeColours(image, width, height, 16); }

// The fields from bitsPerSample to version are what the writer is asked for; the last three are
// what the file header must then hold. The table fills them by position, so their order matters.
struct DepthCase {
  const char* what;
  void (*make)(TIEBitmap&, int, int);
  int bitsPerSample;
  int samplesPerPixel;
  bool runLength;
  IOBMPVersion version;
  int fileDepth;
  std::uint32_t headerSize;
  std::uint32_t compression;
};

TEST(BmpCodec, DepthFollowsTheParametersAndPixelsRoundTripExactly) {
  using V = IOBMPVersion;
  // Compression 1 is RLE8 and 2 is RLE4. A run-length request has no effect at 24 bits or in the
  // 12-byte header, so those cases expect 0.
  const DepthCase cases[] = {
      {"24-bit by default", MakeCodedRGB, 8, 3, false, V::ioBMP_BM3, 24, 40, 0},
      {"alpha gives 32", MakeCodedWithAlpha, 8, 3, false, V::ioBMP_BM3, 32, 40, 0},
      {"grey-file parameters give 8", MakeGrey, 8, 1, false, V::ioBMP_BM3, 8, 40, 0},
      {"grey, RLE8", MakeGrey, 8, 1, true, V::ioBMP_BM3, 8, 40, 1},
      {"1-bit buffer", MakeBilevel, 1, 1, false, V::ioBMP_BM3, 1, 40, 0},
      {"two colours at 1 bit", MakeTwoColours, 1, 1, false, V::ioBMP_BM3, 1, 40, 0},
      {"16 colours at 4 bits", MakeSixteenColours, 4, 1, false, V::ioBMP_BM3, 4, 40, 0},
      {"16 colours, RLE4", MakeSixteenColours, 4, 1, true, V::ioBMP_BM3, 4, 40, 2},
      {"1-bit buffer at 4 bits", MakeBilevel, 4, 1, false, V::ioBMP_BM3, 4, 40, 0},
      {"RLE ignored at 24", MakeCodedRGB, 8, 3, true, V::ioBMP_BM3, 24, 40, 0},
      {"OS/2 1.x", MakeGrey, 8, 1, false, V::ioBMP_BMOS2V1, 8, 12, 0},
      {"OS/2 1.x has no RLE", MakeSixteenColours, 4, 1, true, V::ioBMP_BMOS2V1, 4, 12, 0},
      {"OS/2 2.x", MakeCodedRGB, 8, 3, false, V::ioBMP_BMOS2V2, 24, 64, 0},
      {"OS/2 2.x RLE8", MakeGrey, 8, 1, true, V::ioBMP_BMOS2V2, 8, 64, 1},
  };
  TempFolder folder;
  for (const auto& c : cases) {
    // BMP rows are padded to four bytes. At 24 bits these widths take 3, 39 and 120 bytes, stored
    // as 4, 40 and 120, so rows with and without padding are both covered.
    for (const int width : {1, 13, 40}) {
      TIEBitmap source;
      c.make(source, width, 7);
      TImageIO writer(&source);
      TIOParamsVals& p = writer.Params();
      p.BitsPerSample = c.bitsPerSample;
      p.SamplesPerPixel = c.samplesPerPixel;
      p.BMP_Compression = c.runLength;
      p.BMP_Version = c.version;
      const std::string path = folder.File("d.bmp");
      writer.SaveToFile(path);
      ASSERT_FALSE(writer.Aborted()) << c.what << ": " << writer.AbortReason();
      const BmpFields fields = FieldsOf(path);
      EXPECT_EQ(fields.bitCount, c.fileDepth) << c.what;
      EXPECT_EQ(fields.headerSize, c.headerSize) << c.what;
      EXPECT_EQ(fields.compression, c.compression) << c.what;

      TIEBitmap loaded;
      TImageIO reader(&loaded);
      reader.LoadFromFile(path);
      ASSERT_FALSE(reader.Aborted()) << c.what << ": " << reader.AbortReason();
      // A 1-bit source saved at 4 bits may load as another pixel kind, so the source is brought to
      // 24 bits before the comparison.
      if (source.Kind() == ieBW1 && loaded.Kind() != ieBW1) source.ConvertTo(ieRGB24);
      std::string where;
      EXPECT_TRUE(SamePixels(source, loaded, &where)) << c.what << ", width " << width << ": " << where;
      EXPECT_EQ(reader.Params().BMP_Version, c.version) << c.what;
      // The reader reports what the file holds, not what the writer was asked for: an ignored
      // run-length request reads back as false.
      EXPECT_EQ(reader.Params().BMP_Compression, c.compression != 0) << c.what;
    }
  }
}

TEST(BmpCodec, ManyColoursAreQuantisedToTheRequestedPaletteSize) {
  TempFolder folder;
  TIEBitmap source;
  MakeCodedRGB(source, 64, 64);
  for (const int bits : {4, 8}) {
    TImageIO io(&source);
    io.Params().BitsPerSample = bits;
    io.Params().SamplesPerPixel = 1;
    const std::string path = folder.File("q.bmp");
    io.SaveToFile(path);
    ASSERT_FALSE(io.Aborted());
    EXPECT_EQ(FieldsOf(path).bitCount, bits);
    TIEBitmap loaded;
    TImageIO reader(&loaded);
    reader.LoadFromFile(path);
    ASSERT_FALSE(reader.Aborted());
    std::set<std::uint32_t> colours;
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 64; ++x) {
        const RgbTriple c = test::PixelRGB(loaded, x, y);
        colours.insert(c.r << 16 | c.g << 8 | c.b);
      }
    }
    // Together the two bounds demand 9 to 16 distinct colours at 4 bits and 129 to 256 at 8 bits.
    EXPECT_LE(colours.size(), std::size_t{1} << bits);
    EXPECT_GT(colours.size(), std::size_t{1} << (bits - 1)) << "the palette should be used, not collapsed";
  }
}

TEST(BmpCodec, IntegerDpiSurvivesPixelsPerMetre) {
  TempFolder folder;
  TIEBitmap source;
  MakeCodedRGB(source, 3, 3);
  for (const int dpi : {1, 72, 96, 150, 299, 300, 600, 1200, 2400}) {
    TImageIO io(&source);
    io.Params().DpiX = dpi;
    // Different values for the two axes reveal a swap.
    io.Params().DpiY = dpi + 1;
    io.SaveToFile(folder.File("dpi.bmp"));
    TIEBitmap loaded;
    TImageIO reader(&loaded);
    reader.LoadFromFile(folder.File("dpi.bmp"));
    EXPECT_EQ(reader.Params().DpiX, dpi);
    EXPECT_EQ(reader.Params().DpiY, dpi + 1);
  }
  // 72 / 0.0254 is 2834.6, so the conversion must round to reach 2835. Likewise 1417 * 0.0254 is
  // 35.99 and must give 36. A stored 0 means no resolution and yields 300.
  EXPECT_EQ(PixelsPerMetreFromDpi(72), 2835);
  EXPECT_EQ(DpiFromPixelsPerMetre(2835), 72);
  EXPECT_EQ(DpiFromPixelsPerMetre(1417), 36);
  EXPECT_EQ(DpiFromPixelsPerMetre(0), 300);
}

// One row of bmp-headers.tsv.
struct SuiteEntry {
  // Path below bmpsuite/, starting with a folder such as g/, which the tests use to pick out the
  // good files.
  std::string file;
  std::string header;
  int width = 0;
  // May be negative in the table, so comparisons use its absolute value.
  int height = 0;
  int dpiX = 0;
  int dpiY = 0;
};

std::vector<SuiteEntry> ReadSuiteTable() {
  std::ifstream in(TestData("bmpsuite/bmp-headers.tsv"));
  std::vector<SuiteEntry> entries;
  std::string line;
  // Drops the first line, which is not treated as an entry.
  std::getline(in, line);
  while (std::getline(in, line)) {
    const std::vector<std::string> cells = test::SplitTabs(line);
    if (cells.size() < 7) continue;
    SuiteEntry e;
    e.file = cells[0];
    e.header = cells[1];
    // A cell that does not match the pattern leaves the zero defaults in place.
    std::sscanf(cells[2].c_str(), "%dx%d", &e.width, &e.height);
    std::sscanf(cells[6].c_str(), "%dx%d", &e.dpiX, &e.dpiY);
    entries.push_back(e);
  }
  return entries;
}

TEST(BmpSuite, GoodFilesDecodeToTheirSizeAndResolution) {
  const auto entries = ReadSuiteTable();
  // Guards against a table that could not be read, which would leave the loop below with nothing
  // to check.
  ASSERT_GT(entries.size(), 80u);
  int good = 0;
  for (const auto& e : entries) {
    // rfind with position 0 matches only at the start, so this is a prefix test.
    if (e.file.rfind("g/", 0) != 0) continue;
    ++good;
    TIEBitmap image;
    TImageIO io(&image);
    io.LoadFromFile(TestData("bmpsuite/" + e.file));
    EXPECT_FALSE(io.Aborted()) << e.file << ": " << io.AbortReason();
    EXPECT_EQ(image.Width(), e.width) << e.file;
    EXPECT_EQ(image.Height(), std::abs(e.height)) << e.file;
    EXPECT_EQ(io.Params().DpiX, e.dpiX) << e.file;
    EXPECT_EQ(io.Params().DpiY, e.dpiY) << e.file;
    // Header texts that match neither OS/2 form are expected to report ioBMP_BM3.
    const IOBMPVersion expected = e.header.find("OS/2 1.x") != std::string::npos        ? IOBMPVersion::ioBMP_BMOS2V1
                                  : e.header.find("OS/2 2.x (64)") != std::string::npos ? IOBMPVersion::ioBMP_BMOS2V2
                                                                                        : IOBMPVersion::ioBMP_BM3;
    EXPECT_EQ(io.Params().BMP_Version, expected) << e.file;
  }
  // Must be updated whenever g/ rows are added to or removed from the table.
  EXPECT_EQ(good, 27);
}

TEST(BmpSuite, VariantsOfOnePictureDecodeEqual) {
  // Each pair stores one picture in two ways, differing for example in compression, row order,
  // header or bit depth, so the decoded pixels must agree.
  const std::pair<const char*, const char*> pairs[] = {
      {"g/pal8.bmp", "g/pal8rle.bmp"},      {"g/pal8.bmp", "g/pal8topdown.bmp"}, {"g/pal8.bmp", "g/pal8os2.bmp"},
      {"g/pal8.bmp", "g/pal8v4.bmp"},       {"g/pal8.bmp", "g/pal8v5.bmp"},      {"g/pal4.bmp", "g/pal4rle.bmp"},
      {"g/pal8.bmp", "q/pal8os2v2.bmp"},    {"g/rgb24.bmp", "g/rgb32.bmp"},      {"g/rgb24.bmp", "g/rgb32bf.bmp"},
      {"g/pal8.bmp", "q/pal8os2v2-16.bmp"}, {"g/pal1.bmp", "g/pal1wb.bmp"},
  };
  for (const auto& [a, b] : pairs) {
    TIEBitmap first;
    TIEBitmap second;
    TImageIO ioA(&first);
    TImageIO ioB(&second);
    ioA.LoadFromFile(TestData(std::string("bmpsuite/") + a));
    ioB.LoadFromFile(TestData(std::string("bmpsuite/") + b));
    ASSERT_FALSE(ioA.Aborted()) << a;
    ASSERT_FALSE(ioB.Aborted()) << b << ": " << ioB.AbortReason();
    std::string where;
    EXPECT_TRUE(SamePixels(first, second, &where)) << a << " vs " << b << ": " << where;
  }
}

TEST(BmpSuite, EveryFileLoadsOrAbortsWithoutRaising) {
  for (const char* folderName : {"g", "q", "b", "x"}) {
    // Walks the folders rather than the table, so files without a table row are tried too. Loading
    // or aborting are both accepted, but an exception is not, and a successful load must give a
    // usable width and one of two pixel kinds.
    for (const auto& entry : std::filesystem::directory_iterator(TestData(std::string("bmpsuite/") + folderName))) {
      TIEBitmap image;
      TImageIO io(&image);
      EXPECT_NO_THROW(io.LoadFromFile(entry.path())) << entry.path();
      if (!io.Aborted()) {
        EXPECT_GT(image.Width(), 0) << entry.path();
        EXPECT_TRUE(image.Kind() == ieRGB24 || image.Kind() == ieBW1) << entry.path();
      }
    }
  }
}

TEST(BmpSuite, BrokenFilesAreRefused) {
  for (const char* name : {"b/badbitcount.bmp", "b/badwidth.bmp", "b/reallybig.bmp", "b/rletopdown.bmp",
                           "b/shortfile.bmp", "x/ba-bm.bmp", "q/rgba64.bmp", "q/rgb24jpeg.bmp"}) {
    TIEBitmap image;
    // The bitmap already holds a picture, so the refusal is tested on an image in use, not just on
    // an empty one.
    MakeCodedRGB(image, 2, 2);
    TImageIO io(&image);
    io.LoadFromFile(TestData(std::string("bmpsuite/") + name));
    EXPECT_TRUE(io.Aborted()) << name;
  }
}

TEST(BmpCodec, DibAndRleExtensionsUseTheBmpReader) {
  TempFolder folder;
  // The upper-case name also checks that the extension is matched without regard to case. The
  // target names must differ, because copy_file fails when its target exists.
  for (const auto& [from, to] : {std::pair{"g/pal8.bmp", "x.DIB"}, std::pair{"g/pal8rle.bmp", "x.rle"}}) {
    std::filesystem::copy_file(TestData(std::string("bmpsuite/") + from), folder.File(to));
    TIEBitmap image;
    TImageIO io(&image);
    io.LoadFromFile(folder.File(to));
    EXPECT_FALSE(io.Aborted()) << to;
    EXPECT_EQ(io.Params().FileType, IOFileType::ioBMP);
    EXPECT_EQ(image.Width(), 127);
  }
}

}  // namespace
}  // namespace vorn
