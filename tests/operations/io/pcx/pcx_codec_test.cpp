/*
 * Checks that PCX pictures, and the DCX container that holds them as pages, are written and read
 * correctly through TImageIO. Some tests save bitmaps made here and inspect both the reloaded
 * pixels and the raw header bytes; others load sample files and compare them with a twin in
 * another format or encoding. The rest feed cut, unsupported or contradictory files and expect an
 * abort. Each test writes into its own TempFolder, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "operations/io/own_codec_test_util.h"

namespace vorn {
namespace {

using test::DifferenceFromImage;
using test::Load;
using test::LoadAs;
using test::MakeGreyRGB;
using test::ReadBytes;
using test::TempFolder;
using test::TestData;
using test::WriteBytes;

const std::string kPhoto = "Oregon Scientific DS6639 - DSC_0307 - small";

// At most 256 colours, so that a palette keeps them all.
void MakeFewColoursRGB(TIEBitmap& image, int width, int height) {
  // The colour depends only on x % 16 and y % 16, so at most 16 * 16 = 256 pairs occur whatever
  // the size; a 70 x 20 image has every pair, the limit of an 8-bit palette.
  test::AllocateOnHeap(image, width, height, ieRGB24);
  test::PaintRGB(image, [](int x, int y) { return test::CodedColour(x % 16, y % 16); });
}

// One way of saving and the two header values it must give. For a bilevel image the bitmap
// decides: 3 samples per pixel still give one plane of 1 bit.
struct RoundTripCase {
  const char* name;
  void (*make)(TIEBitmap&, int, int);
  int samplesPerPixel;
  bool compressed;
  int bitsPerPixel;  // as written in the header
  int planes;
};

TEST(PcxCodec, PcxAndDcxRoundTripsKeepPixelsAndResolution) {
  const RoundTripCase cases[] = {
      {"24-bit rle", test::MakeCodedRGB, 3, true, 8, 3},   {"24-bit raw", test::MakeCodedRGB, 3, false, 8, 3},
      {"bilevel rle", test::MakeChequerBW, 3, true, 1, 1}, {"bilevel raw", test::MakeChequerBW, 3, false, 1, 1},
      {"grey palette", MakeGreyRGB, 1, true, 8, 1},        {"colour palette", MakeFewColoursRGB, 1, true, 8, 1},
  };
  TempFolder folder;
  for (const char* extension : {".pcx", ".dcx"}) {
    // A DCX file begins with a 4-byte magic and a table of 1024 four-byte offsets, so its first
    // page starts at 4 + 1024 * 4 = 4100 when the whole table is written.
    const std::size_t headerAt = std::string(extension) == ".dcx" ? 4100 : 0;
    for (const auto& c : cases) {
      // Narrow and odd widths exercise line padding. At 1 bit per pixel, 70 pixels fill 9 bytes
      // and need a tenth to be even; at 8 bits, 7 pixels need an eighth byte.
      for (const int width : {1, 7, 70}) {
        TIEBitmap source;
        c.make(source, width, 20);
        TIOParamsVals params;
        params.SamplesPerPixel = c.samplesPerPixel;
        params.PCX_Compression = c.compressed;
        params.DpiX = 72;
        params.DpiY = 144;
        const std::string path = folder.File(std::string("r") + extension);
        auto loaded = test::SaveAndLoad(source, path, params);
        const std::string what = std::string(c.name) + extension + ", width " + std::to_string(width);
        EXPECT_EQ(loaded->bitmap.Kind(), source.Kind()) << what;
        EXPECT_EQ(DifferenceFromImage(loaded->bitmap, source), "") << what;
        EXPECT_EQ(loaded->io.Params().DpiX, 72) << what;
        EXPECT_EQ(loaded->io.Params().DpiY, 144) << what;
        const std::vector<std::uint8_t> bytes = ReadBytes(path);
        ASSERT_GT(bytes.size(), headerAt + 128) << what;
        EXPECT_EQ(bytes[headerAt + 1], 5) << what;
        EXPECT_EQ(bytes[headerAt + 2], c.compressed ? 1 : 0) << what;
        EXPECT_EQ(bytes[headerAt + 3], c.bitsPerPixel) << what;
        EXPECT_EQ(bytes[headerAt + 65], c.planes) << what;
        // This is the low byte of a little-endian 16-bit length, and it alone decides whether the
        // length is even.
        EXPECT_EQ(bytes[headerAt + 66] % 2, 0) << what << ": line lengths are even";
      }
    }
  }
}

// A PCX page with 256 colours keeps its palette at its very end. With several pages the reader
// must therefore look at the end of the first page, not of the file, where the palette of the grey
// second page lies.
TEST(PcxCodec, MultiPageDcxLoadsItsFirstPageWithThatPagesPalette) {
  TempFolder folder;
  TIOParamsVals palette;
  palette.SamplesPerPixel = 1;
  TIEBitmap first;
  MakeFewColoursRGB(first, 12, 5);
  TIEBitmap second;
  MakeGreyRGB(second, 30, 9);
  std::vector<std::vector<std::uint8_t>> pages;
  // Both pages go through the same file name, so the bytes have to be read back before the next
  // page overwrites them.
  for (TIEBitmap* page : {&first, &second}) {
    TImageIO writer(page);
    writer.Params() = palette;
    writer.SaveToFile(folder.File("page.pcx"));
    pages.push_back(ReadBytes(folder.File("page.pcx")));
  }
  // Magic, two offsets and the end of the table, then the pages.
  const auto put32 = [](std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  std::vector<std::uint8_t> dcx;
  put32(dcx, 987654321);
  // The table is four values of 4 bytes, so the first page starts at 16. The zero ends the table
  // early, and the reader must accept pages that start before 4100.
  put32(dcx, 16);
  put32(dcx, static_cast<std::uint32_t>(16 + pages[0].size()));
  put32(dcx, 0);
  for (const auto& page : pages) dcx.insert(dcx.end(), page.begin(), page.end());
  WriteBytes(folder.File("two.dcx"), dcx);

  auto loaded = Load(folder.File("two.dcx"));
  ASSERT_FALSE(loaded->io.Aborted()) << loaded->io.AbortReason();
  EXPECT_EQ(DifferenceFromImage(loaded->bitmap, first), "");
  EXPECT_EQ(loaded->io.Params().ImageCount, 2);
}

TEST(PcxCodec, RealFilesShowTheSamePictureAsTheirPortableMapTwins) {
  struct Case {
    std::string file;
    std::string reference;
    int dpi;
  };
  const Case cases[] = {
      {"commons-imaging/pcx/1/" + kPhoto + ".pcx", "commons-imaging/pbm/1/" + kPhoto + ".ppm", 72},
      {"commons-imaging/dcx/1/" + kPhoto + ".dcx", "commons-imaging/pbm/1/" + kPhoto + ".ppm", 300},
      {"pillow/hopper.dcx", "pillow/hopper.ppm", 300},
      {"sdl2-image-tests/sample.pcx", "sdl2-image-tests/sample.pnm", 100},
  };
  TempFolder folder;
  for (const Case& c : cases) {
    auto loaded = Load(TestData(c.file));
    ASSERT_FALSE(loaded->io.Aborted()) << c.file << ": " << loaded->io.AbortReason();
    EXPECT_EQ(test::DifferenceFromPortableMap(loaded->bitmap, folder, TestData(c.reference)), "") << c.file;
    EXPECT_EQ(loaded->io.Params().DpiX, c.dpi) << c.file;
    EXPECT_EQ(loaded->io.Params().BitsPerSample, 8) << c.file;
    EXPECT_EQ(loaded->io.Params().SamplesPerPixel, 3) << c.file;
  }
  auto dcx = Load(TestData("pillow/hopper.dcx"));
  EXPECT_EQ(dcx->io.Params().FileType, IOFileType::ioDCX);
  EXPECT_EQ(dcx->io.Params().ImageCount, 1);
}

TEST(PcxCodec, CompressedAndUncompressedVariantsDecodeEqual) {
  const std::string dir = "commons-imaging/pcx/1/";
  for (const char* variant : {"1plane1bpp", "1plane8bpp", "3plane8bpp"}) {
    auto compressed = Load(TestData(dir + variant + "Compressed.pcx"));
    auto uncompressed = Load(TestData(dir + variant + "Uncompressed.pcx"));
    ASSERT_FALSE(compressed->io.Aborted()) << variant << ": " << compressed->io.AbortReason();
    ASSERT_FALSE(uncompressed->io.Aborted()) << variant << ": " << uncompressed->io.AbortReason();
    EXPECT_EQ(compressed->bitmap.Width(), 10) << variant;
    EXPECT_EQ(DifferenceFromImage(compressed->bitmap, uncompressed->bitmap), "") << variant;
    EXPECT_TRUE(compressed->io.Params().PCX_Compression) << variant;
    EXPECT_FALSE(uncompressed->io.Params().PCX_Compression) << variant;
  }
}

// A picture with a palette reports one sample whose depth is planes times bits, so 3 planes of 1
// bit give 3. Three planes of 8 bits are true colour: 3 samples of 8. Only one plane of 1 bit
// stays bilevel.
TEST(PcxCodec, PlaneAndBitLayoutsGiveTheirDepthAndKind) {
  struct Case {
    const char* file;
    TIEPixelKind kind;
    int bitsPerSample;
    int samplesPerPixel;
  };
  const Case cases[] = {
      {"commons-imaging/pcx/1/1plane1bppCompressed.pcx", ieBW1, 1, 1},
      {"commons-imaging/pcx/1/1plane2bppCompressed.pcx", ieRGB24, 2, 1},
      {"commons-imaging/pcx/1/1plane4bppCompressed.pcx", ieRGB24, 4, 1},
      {"commons-imaging/pcx/1/1plane8bppCompressed.pcx", ieRGB24, 8, 1},
      {"commons-imaging/pcx/1/2plane1bppCompressed.pcx", ieRGB24, 2, 1},
      {"commons-imaging/pcx/1/3plane1bppCompressed.pcx", ieRGB24, 3, 1},
      {"commons-imaging/pcx/1/4plane1bppCompressed.pcx", ieRGB24, 4, 1},
      {"commons-imaging/pcx/1/3plane8bppCompressed.pcx", ieRGB24, 8, 3},
      {"pillow/odd_stride.pcx", ieRGB24, 8, 1},
      {"exiftool-stubs/PCX.pcx", ieRGB24, 8, 3},
  };
  for (const Case& c : cases) {
    auto loaded = Load(TestData(c.file));
    ASSERT_FALSE(loaded->io.Aborted()) << c.file << ": " << loaded->io.AbortReason();
    EXPECT_EQ(loaded->bitmap.Kind(), c.kind) << c.file;
    EXPECT_EQ(loaded->io.Params().BitsPerSample, c.bitsPerSample) << c.file;
    EXPECT_EQ(loaded->io.Params().SamplesPerPixel, c.samplesPerPixel) << c.file;
  }
  // Four planes of one bit: index 3 of the header palette, which is red.
  auto planes = Load(TestData("pillow/p_4_planes.pcx"));
  ASSERT_FALSE(planes->io.Aborted());
  // The triple is blue, green, red. Each plane supplies one bit of the index, and 3 is 1 + 2: set
  // in the first two planes, clear in the others.
  EXPECT_EQ(test::PixelRGB(planes->bitmap, 0, 0), (RgbTriple{0, 0, 255}));
  auto odd = Load(TestData("pillow/odd_stride.pcx"));
  EXPECT_EQ(odd->bitmap.Width(), 371);
  EXPECT_EQ(odd->bitmap.Height(), 150);
  // Corners at (1, 1) and (447, 144): the size counts both ends.
  auto shifted = Load(TestData("pillow/pil184.pcx"));
  EXPECT_FALSE(shifted->io.Aborted()) << shifted->io.AbortReason();
  EXPECT_EQ(shifted->bitmap.Width(), 447);
  EXPECT_EQ(shifted->bitmap.Height(), 144);
}

TEST(PcxCodec, BrokenAndUnsupportedFilesAbortWithoutTouchingTheBuffer) {
  const char* files[] = {
      "pillow/01r_00.pcx",                                // line length shorter than a row
      "pillow/ossfuzz-4836216264589312.pcx",              // unknown encoding
      "commons-imaging/pcx/1/1plane24bppCompressed.pcx",  // one plane of 24 bits
      "commons-imaging/pcx/1/1plane32bppCompressed.pcx",
  };
  for (const char* file : files) EXPECT_EQ(test::RefusalProblem(TestData(file)), "") << file;
}

// A file that breaks off after a valid header aborts but, unlike a refused one, leaves a bitmap of
// the full size with the rows decoded so far.
TEST(PcxCodec, TruncatedDataKeepsTheRowsReadAtTheAnnouncedSize) {
  TempFolder folder;
  std::vector<std::uint8_t> bytes = ReadBytes(TestData("commons-imaging/pcx/1/" + kPhoto + ".pcx"));
  bytes.resize(bytes.size() / 2);
  WriteBytes(folder.File("half.pcx"), bytes);
  auto loaded = Load(folder.File("half.pcx"));
  auto reference = LoadAs(folder, TestData("commons-imaging/pbm/1/" + kPhoto + ".ppm"), ".ppm");
  EXPECT_TRUE(loaded->io.Aborted());
  ASSERT_EQ(loaded->bitmap.Width(), 300);
  ASSERT_EQ(loaded->bitmap.Height(), 225);
  // Row 50 of 225 lies well within the first half of the data; the last row is never reached and
  // stays black.
  EXPECT_EQ(test::PixelRGB(loaded->bitmap, 150, 50), test::PixelRGB(reference->bitmap, 150, 50));
  EXPECT_EQ(test::PixelRGB(loaded->bitmap, 150, 224), (RgbTriple{0, 0, 0}));
}

// Builds only the 128-byte header, with run-length coding on. The first corner stays at (0, 0), so
// the second is the size less one: width 65536 is stored as FF FF, the largest 16-bit value. Low
// bytes come first, so 256 bytes per line become 00 01.
std::vector<std::uint8_t> PcxHeaderBytes(int width, int height, int planes, int bits, int bytesPerLine) {
  std::vector<std::uint8_t> header(128, 0);
  header[0] = 10;
  header[1] = 5;
  header[2] = 1;
  header[3] = static_cast<std::uint8_t>(bits);
  header[8] = static_cast<std::uint8_t>(width - 1);
  header[9] = static_cast<std::uint8_t>((width - 1) >> 8);
  header[10] = static_cast<std::uint8_t>(height - 1);
  header[11] = static_cast<std::uint8_t>((height - 1) >> 8);
  header[65] = static_cast<std::uint8_t>(planes);
  header[66] = static_cast<std::uint8_t>(bytesPerLine);
  header[67] = static_cast<std::uint8_t>(bytesPerLine >> 8);
  return header;
}

TEST(PcxCodec, HeadersThatCannotHoldTheirPictureAreRefusedBeforeAllocating) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Case> cases = {
      {"line too short", PcxHeaderBytes(65536, 17, 3, 8, 256)},
      {"32768 x 32768 in two bytes", PcxHeaderBytes(32768, 32768, 1, 8, 32768)},
      {"no planes", PcxHeaderBytes(4, 4, 0, 8, 4)},
      {"truncated header", PcxHeaderBytes(4, 4, 1, 8, 4)},
  };
  // These two bytes are one run of 63 zeros, while the header promises 32768 * 32768 bytes, 1 GiB;
  // the size has to be weighed against the data before memory is taken for it.
  cases[1].bytes.insert(cases[1].bytes.end(), {0xFF, 0x00});
  // Still long enough to hold the plane count and line length at 65 to 67, so only the missing
  // rest of the 128 bytes gives it away.
  cases[3].bytes.resize(100);
  TempFolder folder;
  for (const Case& c : cases) {
    WriteBytes(folder.File("bad.pcx"), c.bytes);
    EXPECT_EQ(test::RefusalProblem(folder.File("bad.pcx")), "") << c.name;
  }
}

}  // namespace
}  // namespace vorn
