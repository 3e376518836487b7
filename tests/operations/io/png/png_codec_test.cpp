/*
 * Checks the PNG reader and writer from two sides. Decoding runs against the PngSuite pictures,
 * whose expected pixels come from JSON files beside them. Encoding starts from a generated bitmap,
 * saves it into a TempFolder, inspects the raw chunks with a small parser that does not use the
 * codec, and usually loads the file back to compare pixels. Reader and writer are separate
 * TImageIO objects on separate bitmaps, so parameters or pixels left over from saving cannot hide
 * a loading error.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "operations/io/image_io.h"
#include "operations/io/io_test_images.h"

namespace vorn {
namespace {

using test::AddCodedAlpha;
using test::MakeBilevel;
using test::MakeCodedRGB;
using test::MakeCodedWithAlpha;
using test::MakeGrey;
using test::MakeTwoColours;
using test::ReadBytes;
using test::SamePixels;
using test::TempFolder;
using test::TestData;

// Reads a big-endian 32-bit number. The caller must make sure that at + 3 is inside the vector.
// The top byte is cast first because 128 or more shifted left by 24 would not fit a signed int.
std::uint32_t BE32(const std::vector<std::uint8_t>& d, std::size_t at) {
  return static_cast<std::uint32_t>(d[at]) << 24 | d[at + 1] << 16 | d[at + 2] << 8 | d[at + 3];
}

struct Chunk {
  std::string type;
  std::vector<std::uint8_t> data;
};

// Splits the file into chunks without checking their CRCs. Reading starts at 8, behind the
// signature, and each step covers 12 bytes besides the data: 4 for the length, 4 for the type and
// 4 for the CRC. A 13-byte IHDR therefore puts the next chunk at 8 + 25 = 33.
std::vector<Chunk> Chunks(const std::string& path) {
  const auto d = ReadBytes(path);
  std::vector<Chunk> chunks;
  for (std::size_t i = 8; i + 12 <= d.size();) {
    const std::size_t length = BE32(d, i);
    // A chunk whose stated length runs past the end is dropped, so a cut file yields just its
    // whole chunks.
    if (i + 12 + length > d.size()) break;
    chunks.push_back(
        {std::string(d.begin() + static_cast<std::ptrdiff_t>(i + 4), d.begin() + static_cast<std::ptrdiff_t>(i + 8)),
         std::vector<std::uint8_t>(d.begin() + static_cast<std::ptrdiff_t>(i + 8),
                                   d.begin() + static_cast<std::ptrdiff_t>(i + 8 + length))});
    i += 12 + length;
  }
  return chunks;
}

// Gives the first chunk of that type, or nullptr. The pointer leads into the caller's vector and
// is valid only while that vector lives unchanged.
const Chunk* FindChunk(const std::vector<Chunk>& chunks, const std::string& type) {
  for (const auto& c : chunks) {
    if (c.type == type) return &c;
  }
  return nullptr;
}

// Flattens nested arrays by turning brackets and commas into spaces: "[[1,2],[3]]" gives 1, 2, 3.
// Reading stops at the first thing that is not an integer, and a file that cannot be opened gives
// an empty list.
std::vector<int> ReadJsonNumbers(const std::string& path) {
  std::ifstream in(path);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (char& c : text) {
    if (c == '[' || c == ']' || c == ',') c = ' ';
  }
  std::istringstream numbers(text);
  std::vector<int> values;
  for (int v = 0; numbers >> v;) values.push_back(v);
  return values;
}

// The decoded buffer as RGBA, top row first (alpha 255 where it has none).
std::vector<int> DecodedRGBA(TIEBitmap& image) {
  std::vector<int> rgba;
  for (int y = 0; y < image.Height(); ++y) {
    for (int x = 0; x < image.Width(); ++x) {
      // A bilevel buffer has no RGB triples to read; a set bit is white and becomes 255 in all
      // three channels.
      if (image.Kind() == ieBW1) {
        const int v = test::Bit(image, x, y) ? 255 : 0;
        rgba.insert(rgba.end(), {v, v, v});
      } else {
        const RgbTriple c = test::PixelRGB(image, x, y);
        rgba.insert(rgba.end(), {c.r, c.g, c.b});
      }
      rgba.push_back(image.HasAlpha() ? image.Alpha().Row(y)[x] : 255);
    }
  }
  return rgba;
}

TEST(PngSuite, ValidFilesDecodeToTheSuitePixels) {
  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(TestData("pngsuite/png"))) {
    const std::string name = entry.path().stem();
    // The names starting with x are the deliberately corrupt files, which the next test covers.
    if (name[0] == 'x') continue;
    // The buffer holds 8 bits per channel, so 16-bit files are compared with a reference already
    // reduced to 8 bits. Rounding in that reduction may differ by one, hence the tolerance of 1
    // below; other files must match exactly.
    const bool sixteen = name.ends_with("16");
    const std::string json = TestData("pngsuite/json/" + name + (sixteen ? "_to8.json" : ".json"));
    if (!std::filesystem::exists(json)) continue;
    TIEBitmap image;
    TImageIO io(&image);
    io.LoadFromFile(entry.path());
    ASSERT_FALSE(io.Aborted()) << name << ": " << io.AbortReason();
    const auto bytes = ReadBytes(entry.path());
    // IHDR is the first chunk: 8 signature bytes, 4 length and 4 type bytes put the width at 16
    // and the height at 20.
    EXPECT_EQ(image.Width(), static_cast<int>(BE32(bytes, 16))) << name;
    EXPECT_EQ(image.Height(), static_cast<int>(BE32(bytes, 20))) << name;
    const std::vector<int> expected = ReadJsonNumbers(json);
    const std::vector<int> have = DecodedRGBA(image);
    // The sizes must agree before the loop, which indexes both lists with the same i.
    ASSERT_EQ(have.size(), expected.size()) << name;
    const int tolerance = sixteen ? 1 : 0;
    int worst = 0;
    for (std::size_t i = 0; i < have.size(); ++i) worst = std::max(worst, std::abs(have[i] - expected[i]));
    EXPECT_LE(worst, tolerance) << name;
    ++checked;
  }
  // Files without a reference are skipped silently, so this keeps the test from passing when the
  // folder of references is missing or mostly empty.
  EXPECT_GT(checked, 150);
}

TEST(PngSuite, CorruptFilesAbortWithoutRaising) {
  int corrupt = 0;
  for (const auto& entry : std::filesystem::directory_iterator(TestData("pngsuite/png"))) {
    if (entry.path().filename().string()[0] != 'x') continue;
    TIEBitmap image;
    TImageIO io(&image);
    EXPECT_NO_THROW(io.LoadFromFile(entry.path()));
    EXPECT_TRUE(io.Aborted()) << entry.path().filename();
    ++corrupt;
  }
  EXPECT_EQ(corrupt, 14);
}

TEST(PngSuite, ParametersComeFromTheHeaderAndPhys) {
  struct Case {
    const char* name;
    int bits;
    int samples;
    int dpi;
    TIEPixelKind kind;
    bool alpha;
  };
  // Bits and samples describe the file, while the kind describes the buffer: basn3p01 is a 1-bit
  // palette file, yet it loads as 24-bit. PngSuite's cdun2c08 states 1000 pixels per metre, which
  // is 25.4 per inch and reads as 25. The other files are expected to report 300.
  const Case cases[] = {
      {"basn0g01", 1, 1, 300, ieBW1, false},    {"basn3p01", 1, 1, 300, ieRGB24, false},
      {"basn0g16", 16, 1, 300, ieRGB24, false}, {"basn2c08", 8, 3, 300, ieRGB24, false},
      {"basn6a08", 8, 3, 300, ieRGB24, true},   {"tbbn3p08", 8, 1, 300, ieRGB24, true},
      {"cdun2c08", 8, 3, 25, ieRGB24, false},   {"cdfn2c08", 8, 3, 300, ieRGB24, false},
  };
  for (const auto& c : cases) {
    TIEBitmap image;
    TImageIO io(&image);
    io.LoadFromFile(TestData(std::string("pngsuite/png/") + c.name + ".png"));
    EXPECT_EQ(io.Params().BitsPerSample, c.bits) << c.name;
    EXPECT_EQ(io.Params().SamplesPerPixel, c.samples) << c.name;
    EXPECT_EQ(io.Params().DpiX, c.dpi) << c.name;
    EXPECT_EQ(image.Kind(), c.kind) << c.name;
    EXPECT_EQ(image.HasAlpha(), c.alpha) << c.name;
    EXPECT_EQ(io.Params().FileType, IOFileType::ioPNG);
  }
}

void MakeFewColours(TIEBitmap& image, int width, int height) { test::MakeColours(image, width, height, 200); }

void MakeGreyWithAlpha(TIEBitmap& image, int width, int height) {
  MakeGrey(image, width, height);
  AddCodedAlpha(image);
}

// Alpha takes only the values 0 and 255. In row 0 the pixels 0, 4, 8 and so on are transparent,
// and each further row shifts the pattern one pixel to the left.
void MakeFewColoursWithOnOffAlpha(TIEBitmap& image, int width, int height) {
  MakeFewColours(image, width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) image.Alpha().Row(y)[x] = (x + y) % 4 == 0 ? 0 : 255;
  }
}

// The make function and the next three fields drive the save; the last two are the bytes expected
// in IHDR.
struct RoundTripCase {
  const char* what;
  void (*make)(TIEBitmap&, int, int);
  int bitsPerSample;
  int samplesPerPixel;
  bool interlaced;
  int fileDepth;
  int fileColourType;
};

TEST(PngCodec, DepthFollowsTheParametersAndPixelsRoundTripExactly) {
  // The PNG colour types are 0 grey, 2 RGB, 3 palette, 4 grey with alpha and 6 RGBA. The
  // parameters alone do not decide the result: 8 bits with 1 sample gives grey for a grey picture
  // but a palette for a coloured one, and grey with alpha at 16 bits is still written 8 deep.
  const RoundTripCase cases[] = {
      {"RGB", MakeCodedRGB, 8, 3, false, 8, 2},
      {"RGBA", MakeCodedWithAlpha, 8, 3, false, 8, 6},
      {"interlaced RGBA", MakeCodedWithAlpha, 8, 3, true, 8, 6},
      {"grey levels with grey parameters", MakeGrey, 8, 1, false, 8, 0},
      {"grey with alpha", MakeGreyWithAlpha, 16, 1, false, 8, 4},
      {"few colours give a palette", MakeFewColours, 8, 1, false, 8, 3},
      {"palette with transparency", MakeFewColoursWithOnOffAlpha, 8, 1, false, 8, 3},
      {"1-bit buffer", MakeBilevel, 1, 1, false, 1, 0},
      {"two colours at 1 bit", MakeTwoColours, 1, 3, false, 1, 3},
  };
  TempFolder folder;
  for (const auto& c : cases) {
    // At 1 bit per pixel these widths need 1, 2 and 4 bytes a row, each with unused bits in the
    // last byte, where packing mistakes show.
    for (const int width : {1, 9, 31}) {
      TIEBitmap source;
      c.make(source, width, 6);
      TImageIO writer(&source);
      writer.Params().BitsPerSample = c.bitsPerSample;
      writer.Params().SamplesPerPixel = c.samplesPerPixel;
      writer.Params().PNG_Interlaced = c.interlaced;
      const std::string path = folder.File("r.png");
      writer.SaveToFile(path);
      ASSERT_FALSE(writer.Aborted()) << c.what << ": " << writer.AbortReason();
      const auto chunks = Chunks(path);
      ASSERT_FALSE(chunks.empty());
      // IHDR data holds width and height in bytes 0 to 7, then depth at 8, colour type at 9 and
      // the interlace method at 12.
      const auto& ihdr = chunks[0].data;
      EXPECT_EQ(ihdr[8], c.fileDepth) << c.what;
      EXPECT_EQ(ihdr[9], c.fileColourType) << c.what;
      EXPECT_EQ(ihdr[12], c.interlaced ? 1 : 0) << c.what;

      TIEBitmap loaded;
      TImageIO reader(&loaded);
      reader.LoadFromFile(path);
      ASSERT_FALSE(reader.Aborted()) << c.what << ": " << reader.AbortReason();
      std::string where;
      EXPECT_TRUE(SamePixels(source, loaded, &where)) << c.what << ", width " << width << ": " << where;
    }
  }
}

// A 1-bit picture held in 24 bits (as a resize with a projection filter
// leaves it) is written as 1-bit grey while its colours are black and/or
// white; only other colours need a two-entry palette.
TEST(PngCodec, BlackAndWhiteAtOneBitIsWrittenAsGreyNotAsAPalette) {
  struct TCase {
    const char* what;
    RgbTriple on, off;
    int colourType;
  };
  const RgbTriple black{0, 0, 0};
  const RgbTriple white{255, 255, 255};
  const TCase cases[] = {{"black and white", white, black, 0},
                         {"only black", black, black, 0},
                         {"only white", white, white, 0},
                         {"white and red", white, RgbTriple{0, 0, 255}, 3}};
  TempFolder folder;
  for (const TCase& c : cases) {
    TIEBitmap source;
    test::AllocateOnHeap(source, 13, 5, ieRGB24);
    // Mixes both colours in each row: row 0 runs on, off, off, on and then repeats.
    test::PaintRGB(source, [&](int x, int y) { return (x * 3 + y) % 4 < 2 ? c.on : c.off; });
    TImageIO writer(&source);
    writer.Params().BitsPerSample = 1;
    const std::string path = folder.File("bw.png");
    writer.SaveToFile(path);
    ASSERT_FALSE(writer.Aborted()) << c.what;
    const auto chunks = Chunks(path);
    EXPECT_EQ(chunks[0].data[8], 1) << c.what;
    EXPECT_EQ(chunks[0].data[9], c.colourType) << c.what;
    EXPECT_EQ(FindChunk(chunks, "PLTE") != nullptr, c.colourType == 3) << c.what;
    TIEBitmap loaded;
    TImageIO reader(&loaded);
    reader.LoadFromFile(path);
    ASSERT_FALSE(reader.Aborted()) << c.what;
    // The grey cases may come back as a bilevel buffer, while the source has 24 bits, so the
    // loaded picture is brought to the same kind before comparing.
    if (loaded.Kind() == ieBW1) loaded.ConvertTo(ieRGB24);
    std::string where;
    EXPECT_TRUE(SamePixels(source, loaded, &where)) << c.what << ": " << where;
  }
}

TEST(PngCodec, ExifAndIccProfileReachTheRecords) {
  TIEBitmap image;
  TImageIO io(&image);
  io.LoadFromFile(TestData("pngsuite/png/exif2c08.png"));
  ASSERT_FALSE(io.Aborted());
  ASSERT_GT(io.Params().EXIF.data.size(), 8u);
  // The record starts directly at the TIFF header, whose "MM" marks big-endian data.
  EXPECT_EQ(std::string(io.Params().EXIF.data.begin(), io.Params().EXIF.data.begin() + 2), "MM");
  io.LoadFromFile(TestData("gdk-pixbuf-tests/icc-profile.png"));
  ASSERT_GT(io.Params().ICCProfile.size(), 128u);
  // An ICC profile has a 128-byte header with the signature "acsp" at offset 36; finding it there
  // shows that the profile was unpacked and starts at its first byte.
  EXPECT_EQ(std::string(io.Params().ICCProfile.begin() + 36, io.Params().ICCProfile.begin() + 40), "acsp");
}

// The filter byte of every row, from the inflated IDAT data.
std::vector<int> RowFilters(const std::vector<Chunk>& chunks, int rowBytes, int height, int* zlibLevelFlag) {
  // The IDAT chunks are pieces of one zlib stream, so they must be joined in file order before
  // inflating.
  std::vector<std::uint8_t> compressed;
  for (const auto& c : chunks) {
    if (c.type == "IDAT") compressed.insert(compressed.end(), c.data.begin(), c.data.end());
  }
  *zlibLevelFlag = compressed[1] >> 6;
  // Each row is stored as one filter byte followed by its pixels. With 120 pixel bytes a row, the
  // filter of row 2 is at 2 * 121 = 242. This layout holds only for files that are not interlaced.
  std::vector<std::uint8_t> raw(static_cast<std::size_t>((rowBytes + 1) * height));
  uLongf size = raw.size();
  EXPECT_EQ(uncompress(raw.data(), &size, compressed.data(), compressed.size()), Z_OK);
  std::vector<int> filters;
  for (int y = 0; y < height; ++y) filters.push_back(raw[static_cast<std::size_t>(y * (rowBytes + 1))]);
  return filters;
}

TEST(PngCodec, WritesFilterNoneLevel5PhysAndBlackBackground) {
  TempFolder folder;
  TIEBitmap source;
  MakeCodedRGB(source, 40, 12);
  TImageIO io(&source);
  io.Params().DpiX = 72;
  io.Params().DpiY = 150;
  const std::string path = folder.File("s.png");
  io.SaveToFile(path);
  const auto chunks = Chunks(path);
  int levelFlag = -1;
  EXPECT_EQ(RowFilters(chunks, 40 * 3, 12, &levelFlag), std::vector<int>(12, 0));
  EXPECT_EQ(levelFlag, 1) << "zlib's 'fast' class covers levels 2 to 5";
  const Chunk* phys = FindChunk(chunks, "pHYs");
  ASSERT_NE(phys, nullptr);
  // pHYs counts pixels per metre: 72 / 0.0254 = 2834.6 rounds to 2835, and 150 / 0.0254 = 5905.5
  // rounds to 5906. Unit byte 1 means metres. The reader must round back to exactly 72 and 150.
  EXPECT_EQ(BE32(phys->data, 0), 2835u);
  EXPECT_EQ(BE32(phys->data, 4), 5906u);
  EXPECT_EQ(phys->data[8], 1);
  const Chunk* bkgd = FindChunk(chunks, "bKGD");
  ASSERT_NE(bkgd, nullptr);
  // For an RGB file bKGD holds three 16-bit samples, so black is six zero bytes.
  EXPECT_EQ(bkgd->data, std::vector<std::uint8_t>(6, 0));

  TIEBitmap loaded;
  TImageIO reader(&loaded);
  reader.LoadFromFile(path);
  EXPECT_EQ(reader.Params().DpiX, 72);
  EXPECT_EQ(reader.Params().DpiY, 150);
}

TEST(PngCodec, TruncatedFileKeepsItsFirstRows) {
  TempFolder folder;
  TIEBitmap source;
  MakeCodedRGB(source, 200, 200);
  TImageIO io(&source);
  io.Params().PNG_Compression = 0;  // stored blocks: the cut falls mid-image
  const std::string path = folder.File("t.png");
  io.SaveToFile(path);
  auto bytes = ReadBytes(path);
  // Uncompressed, a row takes 601 bytes and the picture about 120,200, so half the file ends near
  // row 100. Row 80 must therefore survive, while row 199 was never read and must be black in a
  // buffer that still has its full height.
  bytes.resize(bytes.size() / 2);
  test::WriteBytes(path, bytes);
  TIEBitmap loaded;
  TImageIO reader(&loaded);
  EXPECT_NO_THROW(reader.LoadFromFile(path));
  EXPECT_TRUE(reader.Aborted());
  ASSERT_EQ(loaded.Height(), 200);
  EXPECT_EQ(test::PixelRGB(loaded, 5, 3), test::CodedColour(5, 3));
  EXPECT_EQ(test::PixelRGB(loaded, 5, 80), test::CodedColour(5, 80));
  EXPECT_EQ(test::PixelRGB(loaded, 5, 199), (RgbTriple{0, 0, 0}));
}

}  // namespace
}  // namespace vorn
