/*
 * Loads JPEG 2000 samples through TImageIO and checks the bitmap and parameters that come out,
 * then saves generated pictures and loads them back. Exact decoding is judged against outside
 * references: ReadPgx turns a PGX file into 8-bit samples, and CompareChannel holds them against
 * one colour byte of the bitmap. Most broken or cut files go through LoadQuietly, which also fails
 * when the library writes to stderr. The tests share only the path constants; those that write
 * files make their own TempFolder.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "operations/io/lib_codec_test_util.h"

namespace vorn {
namespace {

using test::Load;
using test::LoadQuietly;
using test::LoadValid;
using test::MaxDifference;
using test::TempFolder;
using test::TestData;

const std::string kConformance = "openjpeg-data/input/conformance/";
const std::string kBaseline = "openjpeg-data/baseline/conformance/";
const std::string kNonRegression = "openjpeg-data/input/nonregression/";

// A PGX reference: "PG ML|LM [+|-]depth width height\n" then the samples,
// each scaled here to 8 bits the way an 8-bit reader must show it.
struct Pgx {
  int width = 0;
  int height = 0;
  // Row by row without padding, so pixel (x, y) is at y * width + x.
  std::vector<int> samples8;
};

Pgx ReadPgx(const std::string& path) {
  const std::vector<std::uint8_t> bytes = test::ReadBytes(path);
  const auto newline = std::find(bytes.begin(), bytes.end(), '\n');
  std::istringstream header(std::string(bytes.begin(), newline));
  std::string magic;
  std::string order;
  std::string depthText;
  Pgx pgx;
  header >> magic >> order >> depthText >> pgx.width >> pgx.height;
  const bool isSigned = depthText[0] == '-';
  // The sign must be attached to the depth, as in "+8" or "-12": the stream splits at spaces, and
  // a lone sign would leave std::stoi an empty text, on which it throws.
  const int depth = std::stoi(depthText.substr(depthText[0] == '-' || depthText[0] == '+' ? 1 : 0));
  // Samples take whole bytes: depth 8 needs one, depth 12 needs two.
  const int bytesPerSample = (depth + 7) / 8;
  const long long max = (1LL << depth) - 1;
  const std::uint8_t* p = &*newline + 1;
  for (int i = 0; i < pgx.width * pgx.height; ++i, p += bytesPerSample) {
    long long value = 0;
    for (int b = 0; b < bytesPerSample; ++b) {
      // ML stores the most significant byte first, so of two bytes the first shifts by 8 and the
      // second by 0; any other order text is read the opposite way round.
      const int shift = order == "ML" ? 8 * (bytesPerSample - 1 - b) : 8 * b;
      value |= static_cast<long long>(p[b]) << shift;
    }
    if (isSigned) {
      // Signed samples are sign-extended, then moved up by half the range so that the lowest
      // becomes 0. At depth 8 the byte 0xFF reads as 255, becomes 255 - 256 = -1, and ends as 127.
      const long long signBit = 1LL << (8 * bytesPerSample - 1);
      if ((value & signBit) != 0) value -= signBit << 1;
      value += 1LL << (depth - 1);
    }
    // Adding max / 2 makes the division round to nearest. At depth 12, 2048 gives (522240 + 2047)
    // / 4095 = 128.
    pgx.samples8.push_back(static_cast<int>((value * 255 + max / 2) / max));
  }
  return pgx;
}

// Channel 2 is red, 1 green, 0 blue in the buffer's byte order.
std::string CompareChannel(TIEBitmap& image, const Pgx& pgx, int byteInPixel) {
  // Comparing sizes first keeps the index into samples8 in range. Problems are returned as text,
  // empty for a match, so the caller's EXPECT_EQ prints the first wrong pixel.
  if (image.Width() != pgx.width || image.Height() != pgx.height) return "size differs";
  for (int y = 0; y < pgx.height; ++y) {
    const std::uint8_t* row = image.Row(y);
    for (int x = 0; x < pgx.width; ++x) {
      const int expected = pgx.samples8[static_cast<std::size_t>(y) * pgx.width + x];
      if (row[3 * x + byteInPixel] != expected) {
        return "pixel " + std::to_string(x) + "," + std::to_string(y) + " is " +
               std::to_string(row[3 * x + byteInPixel]) + ", expected " + std::to_string(expected);
      }
    }
  }
  return "";
}

// These streams must match to the last bit; no tolerance is allowed, unlike in the subsampling and
// 16-bit checks.
TEST(Jpeg2000Codec, ConformanceStreamsDecodeExactlyToTheirReferences) {
  struct Case {
    const char* stream;
    const char* reference;
    int components;
  };
  const Case cases[] = {
      {"p0_01.j2k", "c1p0_01", 1}, {"p0_02.j2k", "c1p0_02", 1}, {"p0_03.j2k", "c1p0_03", 1},
      {"p0_09.j2k", "c1p0_09", 1}, {"p0_11.j2k", "c1p0_11", 1}, {"p0_12.j2k", "c1p0_12", 1},
      {"p0_16.j2k", "c1p0_16", 1}, {"p1_01.j2k", "c1p1_01", 1}, {"p0_14.j2k", "c1p0_14", 3},
  };
  for (const Case& c : cases) {
    auto image = LoadValid(TestData(kConformance + c.stream));
    EXPECT_EQ(image->io.Params().SamplesPerPixel, c.components) << c.stream;
    for (int component = 0; component < c.components; ++component) {
      // Each component has its own reference file: component 2 of p0_14.j2k is compared with
      // c1p0_14_2.pgx, in byte 0 of the pixel.
      const Pgx pgx = ReadPgx(TestData(kBaseline + c.reference + "_" + std::to_string(component) + ".pgx"));
      // Grey spreads to all three channels; RGB puts component 0 in red.
      const int byteInPixel = c.components == 1 ? 0 : 2 - component;
      EXPECT_EQ(CompareChannel(image->bitmap, pgx, byteInPixel), "") << c.stream << " component " << component;
    }
  }
  auto mono = LoadValid(TestData(kConformance + "a1_mono.j2c"));
  auto reference = LoadValid(TestData(kBaseline + "a1_mono.ppm"));
  // MaxDifference gives -1 when size or kind differ, so 0 proves those equal as well as the
  // pixels.
  EXPECT_EQ(MaxDifference(mono->bitmap, reference->bitmap), 0);
}

TEST(Jpeg2000Codec, Jp2FilesGiveAlphaSubsampledChromaAndResolution) {
  auto grey = LoadValid(TestData(kNonRegression + "basn4a08.jp2"));
  EXPECT_TRUE(grey->bitmap.HasAlpha());
  // SamplesPerPixel counts colour samples only: grey with alpha reports 1, and RGB with alpha 3.
  EXPECT_EQ(grey->io.Params().SamplesPerPixel, 1);
  auto rgba = LoadValid(TestData(kNonRegression + "basn6a08.jp2"));
  EXPECT_TRUE(rgba->bitmap.HasAlpha());
  EXPECT_EQ(rgba->io.Params().SamplesPerPixel, 3);

  // The same picture with chroma at full, half and quarter resolution.
  auto full = LoadValid(TestData(kNonRegression + "issue411-ycc444.jp2"));
  for (const char* name : {"issue411-ycc422.jp2", "issue411-ycc420.jp2"}) {
    auto subsampled = LoadValid(TestData(kNonRegression + name));
    // Stops the test on a wrong width, because the loops below read 33 columns.
    ASSERT_EQ(subsampled->bitmap.Width(), 33) << name;
    double total = 0;
    for (int y = 0; y < 33; ++y) {
      for (int x = 0; x < 33; ++x) {
        const RgbTriple a = test::PixelRGB(full->bitmap, x, y);
        const RgbTriple b = test::PixelRGB(subsampled->bitmap, x, y);
        total += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
      }
    }
    // The mean difference per channel sample must stay under 12 of 255. Subsampled chroma loses
    // detail, so equality can't be asked, but swapped or misplaced chroma planes would tend to
    // push the mean up.
    EXPECT_LT(total / (33 * 33 * 3), 12.0) << name;
  }

  auto stubJp2 = LoadValid(TestData("exiftool-stubs/Jpeg2000.jp2"));
  EXPECT_EQ(stubJp2->bitmap.Width(), 16);
  auto stubStream = LoadValid(TestData("exiftool-stubs/Jpeg2000.j2c"));
  EXPECT_EQ(stubStream->bitmap.Width(), 8);

  auto card = LoadValid(TestData("pillow/test-card-lossless.jp2"));
  // Bare codestreams are expected to report 300 in the round-trip test below, so 72 can't be that
  // fallback value.
  EXPECT_EQ(card->io.Params().DpiX, 72);
  EXPECT_EQ(card->io.Params().DpiY, 72);
  EXPECT_EQ(card->io.Params().FileType, IOFileType::ioJP2);

  // 16-bit grey: the same samples as the TIFF (both reduced to 8 bits).
  auto deep = LoadValid(TestData("pillow/16bit.cropped.jp2"));
  // The parameter reports the depth stored in the file, although the pixels have been reduced to 8
  // bits.
  EXPECT_EQ(deep->io.Params().BitsPerSample, 16);
  auto tiff = LoadValid(TestData("pillow/16bit.cropped.tif"));
  const int difference = MaxDifference(deep->bitmap, tiff->bitmap);
  // Without this lower bound, the -1 for a different size or kind would pass the check below.
  EXPECT_GE(difference, 0);
  EXPECT_LE(difference, 1);
}

TEST(Jpeg2000Codec, MalformedFilesAreRefusedQuietly) {
  for (const char* name :
       {"issue427-null-image-size.jp2", "issue427-illegal-tile-offset.jp2", "huge-tile-size.jp2",
        "gdal_fuzzer_check_comp_dx_dy.jp2", "gdal_fuzzer_check_number_of_tiles.jp2",
        "gdal_fuzzer_unchecked_numresolutions.jp2", "gdal_fuzzer_assert_in_opj_j2k_read_SQcd_SQcc.patch.jp2",
        "mem-b2ace68c-1381.jp2", "issue1438.j2k", "issue1472-bigloop.j2k"}) {
    EXPECT_TRUE(LoadQuietly(TestData(kNonRegression + name))->io.Aborted()) << name;
  }
  for (const char* name :
       {"issue726.j2k", "issue979.j2k", "4241ac039aba57e6a9c948d519d94216_asan_heap-oob_14650f2_7469_602.jp2"}) {
    // Either outcome is accepted for these; the load only has to return and print nothing.
    LoadQuietly(TestData(kNonRegression + name));
  }
  // This sweep includes unknown_mode.j2k and zero_height.j2k, so they are checked for silence here
  // and for the abort below.
  for (const auto& f : test::FilesIn(TestData("pillow"), ".j2k")) LoadQuietly(f);
  for (const char* name : {"pillow/unbound_variable.jp2", "pillow/unknown_mode.j2k", "pillow/zero_height.j2k"}) {
    // Plain Load is used, so text on stderr doesn't fail these cases.
    EXPECT_TRUE(Load(TestData(name))->io.Aborted()) << name;
  }
}

// An abort doesn't discard the bitmap: even with 30% of the bytes it must already have the full
// 640 x 480 size.
TEST(Jpeg2000Codec, TruncatedFileAbortsAtTheAnnouncedSize) {
  TempFolder folder;
  for (const double fraction : {0.3, 0.6, 0.95}) {
    auto cut = LoadQuietly(test::TruncatedCopy(folder, TestData("pillow/test-card-lossless.jp2"), "cut.jp2", fraction));
    EXPECT_TRUE(cut->io.Aborted()) << fraction;
    EXPECT_EQ(cut->bitmap.Width(), 640) << fraction;
    EXPECT_EQ(cut->bitmap.Height(), 480) << fraction;
  }
}

struct RoundTrip {
  const char* name;
  bool alpha;
  // Colour samples without alpha, hence 3 for the rgba cases too.
  int samplesPerPixel;
};

TEST(Jpeg2000Codec, LosslessRoundTripsKeepPixelsAndJp2KeepsDpi) {
  const RoundTrip cases[] = {
      {"rgb.jp2", false, 3}, {"rgba.jp2", true, 3}, {"grey.jp2", false, 1},
      {"rgb.j2k", false, 3}, {"rgba.jpc", true, 3}, {"grey.j2c", false, 1},
  };
  TempFolder folder;
  for (const RoundTrip& c : cases) {
    for (const auto& [width, height] : {std::pair{37, 23}, std::pair{1, 1}, std::pair{3, 70}}) {
      TIEBitmap source;
      test::MakeCodedRGB(source, width, height);
      if (c.samplesPerPixel == 1) {
        test::PaintRGB(source, [](int x, int y) {
          // Equal channels are needed because a one-sample file can't hold colour. Values wrap at
          // 256: (36, 22) gives 434, stored as 178.
          const auto v = static_cast<std::uint8_t>(x * 9 + y * 5);
          return RgbTriple{v, v, v};
        });
      }
      if (c.alpha) {
        for (int y = 0; y < height; ++y) {
          // Pixel (0, 0) gets alpha 0, yet MaxDifference still compares its colour, so colour
          // under full transparency must survive as well.
          for (int x = 0; x < width; ++x) source.Alpha().Row(y)[x] = static_cast<std::uint8_t>(x * 3 + y * 7);
        }
      }
      TImageIO writer(&source);
      writer.Params().SamplesPerPixel = c.samplesPerPixel;
      writer.Params().DpiX = 150;
      // The two resolutions differ so that swapped axes would be noticed.
      writer.Params().DpiY = 2400;
      writer.SaveToFile(folder.File(c.name));
      ASSERT_FALSE(writer.Aborted()) << c.name << ": " << writer.AbortReason();
      auto loaded = LoadValid(folder.File(c.name));
      EXPECT_EQ(MaxDifference(source, loaded->bitmap), 0) << c.name << " " << width << "x" << height;
      // MaxDifference skips alpha when only one side has it, so a lost or invented alpha channel
      // shows up only here.
      EXPECT_EQ(loaded->bitmap.HasAlpha(), c.alpha) << c.name;
      EXPECT_EQ(loaded->io.Params().SamplesPerPixel, c.samplesPerPixel) << c.name;
      const bool jp2 = std::string(c.name).ends_with(".jp2");
      // Only the .jp2 names are expected to bring the resolution back; the bare codestreams report
      // 300 on both axes.
      EXPECT_EQ(loaded->io.Params().DpiX, jp2 ? 150 : 300) << c.name;
      EXPECT_EQ(loaded->io.Params().DpiY, jp2 ? 2400 : 300) << c.name;
    }
  }
}

TEST(Jpeg2000Codec, RateBelowOneCompressesLossily) {
  TempFolder folder;
  TIEBitmap source;
  test::MakeCodedRGB(source, 128, 96);
  TImageIO writer(&source);
  writer.SaveToFile(folder.File("lossless.jp2"));
  // The writer keeps its parameters between saves, so the comparison file has to be saved before
  // the rate is lowered.
  writer.Params().J2000_Rate = 0.1;
  writer.SaveToFile(folder.File("lossy.jp2"));
  ASSERT_FALSE(writer.Aborted()) << writer.AbortReason();
  const std::size_t raw = std::size_t{128} * 96 * 3;
  const std::size_t lossy = test::ReadBytes(folder.File("lossy.jp2")).size();
  EXPECT_LT(lossy, test::ReadBytes(folder.File("lossless.jp2")).size());
  // The raw picture has 36864 bytes and a tenth of that is about 3686; the limit of 4608 leaves
  // some room for overhead.
  EXPECT_LT(lossy, raw / 8);
  auto decoded = LoadValid(folder.File("lossy.jp2"));
  ASSERT_EQ(decoded->bitmap.Width(), 128);
  double total = 0;
  for (int y = 0; y < 96; ++y) {
    for (int x = 0; x < 128; ++x) {
      const RgbTriple a = test::PixelRGB(source, x, y);
      const RgbTriple b = test::PixelRGB(decoded->bitmap, x, y);
      total += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    }
  }
  EXPECT_LT(total / static_cast<double>(raw), 16.0);
  // A total of zero would mean that the pixels came back unchanged, so the rate had not made the
  // coding lossy.
  EXPECT_GT(total, 0.0);
}

}  // namespace
}  // namespace vorn
