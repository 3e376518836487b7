// WebP, AVIF, HEIC and JPEG XL through TImageIO: exact lossless round trips,
// lossy ones within a stated error on a photo, alpha, resolution, EXIF and
// colour profile carried through, damaged files refused.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "operations/io/icc_embedding.h"
#include "operations/io/io_test_images.h"
#include "operations/io/lib_codec_test_util.h"
#include "operations/io/photo_formats/photo_fixtures.h"

namespace vorn {
namespace {

using test::Load;
using test::LoadValid;
using test::MaxDifference;
using test::TempFolder;
using test::TestData;

// Mean absolute difference per colour channel; -1 when sizes differ.
double MeanDifference(TIEBitmap& a, TIEBitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return -1;
  double sum = 0;
  for (int y = 0; y < a.Height(); ++y) {
    // A pointer from Row() may last only until the next fetch, so the row of `a` is copied before
    // `b` is asked; that also holds when both are the same bitmap.
    std::vector<std::uint8_t> rowA(a.Row(y), a.Row(y) + 3 * a.Width());
    const std::uint8_t* rowB = b.Row(y);
    for (int i = 0; i < 3 * a.Width(); ++i) sum += std::abs(rowA[i] - rowB[i]);
  }
  // Alpha is left out. On a 10 x 10 picture, one channel off by 30 gives 30 / 300 = 0.1, so a
  // small bound still lets single pixels differ a lot.
  return sum / (3.0 * a.Width() * a.Height());
}

// Saves `image` as `name` with `options` applied to the writer's parameters
// and loads the file back.
std::unique_ptr<test::LoadedImage> RoundTrip(const TempFolder& folder, TIEBitmap& image, const std::string& name,
                                             const std::function<void(TIOParamsVals&)>& options = {}) {
  TImageIO writer(&image);
  // An empty function tests false and calling it would throw, so no options means the writer's
  // defaults.
  if (options) options(writer.Params());
  writer.SaveToFile(folder.File(name));
  // Not an ASSERT: those return without a value, which a function returning a pointer cannot do.
  EXPECT_FALSE(writer.Aborted()) << name << ": " << writer.AbortReason();
  return LoadValid(folder.File(name));
}

struct TLosslessCase {
  const char* name;
  std::function<void(TIOParamsVals&)> options;
};

// JPEG XL has no separate lossless switch here: distance 0 is what asks for it.
const TLosslessCase kLossless[] = {
    {"webp.webp", [](TIOParamsVals& p) { p.WEBP_Lossless = true; }},
    {"jxl.jxl", [](TIOParamsVals& p) { p.JXL_Distance = 0; }},
    {"avif.avif", [](TIOParamsVals& p) { p.AVIF_Lossless = true; }},
};

// An opaque source must come back with no alpha channel at all, not with a fully opaque one. The
// odd sides, 37 by 21, leave partial blocks at the edges.
TEST(PhotoFormats, LosslessModesGiveBackEveryPixelAndAlphaValue) {
  TempFolder folder;
  TIEBitmap opaque;
  test::MakeCodedRGB(opaque, 37, 21);
  TIEBitmap translucent;
  test::MakeCodedWithAlpha(translucent, 37, 21);
  for (const TLosslessCase& c : kLossless) {
    auto plain = RoundTrip(folder, opaque, c.name, c.options);
    EXPECT_FALSE(plain->bitmap.HasAlpha()) << c.name;
    EXPECT_TRUE(test::SamePixels(plain->bitmap, opaque)) << c.name;
    auto withAlpha = RoundTrip(folder, translucent, std::string("alpha-") + c.name, c.options);
    ASSERT_TRUE(withAlpha->bitmap.HasAlpha()) << c.name;
    EXPECT_EQ(MaxDifference(withAlpha->bitmap, translucent), 0) << c.name;
  }
}

struct TLossyCase {
  const char* name;
  double meanBound;  // mean channel error on the photo at the default setting
  int alphaBound;    // largest alpha error
};

// The defaults: WebP quality 80, AVIF quality 60 at speed 6, JPEG XL
// distance 1. WebP keeps alpha losslessly; AVIF and JPEG XL code it at the
// colour's quality.
const TLossyCase kLossy[] = {{"photo.webp", 4.0, 0}, {"photo.avif", 4.0, 16}, {"photo.jxl", 3.0, 8}};

// The opaque round goes first because `source` is the loaded photo itself and AddCodedAlpha
// changes it in place.
TEST(PhotoFormats, LossyDefaultsStayCloseToAPhotoAndKeepAlpha) {
  TempFolder folder;
  auto photo = LoadValid(TestData("pillow/hopper.jpg"));
  TIEBitmap& source = photo->bitmap;
  for (const TLossyCase& c : kLossy) {
    auto copy = RoundTrip(folder, source, c.name);
    EXPECT_LE(MeanDifference(copy->bitmap, source), c.meanBound) << c.name;
    // Sizes that differ give -1, which would pass the upper bound; this second check catches it.
    EXPECT_GE(MeanDifference(copy->bitmap, source), 0.0) << c.name;
  }
  test::AddCodedAlpha(source);
  for (const TLossyCase& c : kLossy) {
    auto copy = RoundTrip(folder, source, std::string("alpha-") + c.name);
    ASSERT_TRUE(copy->bitmap.HasAlpha()) << c.name;
    int worst = 0;
    for (int y = 0; y < source.Height(); ++y) {
      for (int x = 0; x < source.Width(); ++x) {
        // The worst single value counts here, not the mean, so one badly wrong alpha pixel fails.
        // The WebP bound of 0 asks for exact alpha.
        worst = std::max(worst, std::abs(copy->bitmap.Alpha().Row(y)[x] - source.Alpha().Row(y)[x]));
      }
    }
    EXPECT_LE(worst, c.alphaBound) << c.name;
  }
}

// A better setting must both enlarge the file and lower the error. Both comparisons are strict, so
// a setting that is ignored fails as surely as one turned the wrong way round.
TEST(PhotoFormats, QualitySettingsReachTheEncoders) {
  TempFolder folder;
  auto photo = LoadValid(TestData("pillow/hopper.jpg"));
  struct TPair {
    const char* low;
    const char* high;
    // `high` means better quality, not a larger number: for JPEG XL it is distance 0.5 against 6.
    std::function<void(TIOParamsVals&, bool)> set;
  };
  const TPair pairs[] = {
      {"low.webp", "high.webp", [](TIOParamsVals& p, bool high) { p.WEBP_Quality = high ? 95 : 20; }},
      {"low.avif", "high.avif", [](TIOParamsVals& p, bool high) { p.AVIF_Quality = high ? 90 : 20; }},
      {"low.jxl", "high.jxl", [](TIOParamsVals& p, bool high) { p.JXL_Distance = high ? 0.5 : 6; }},
  };
  for (const TPair& pair : pairs) {
    auto low = RoundTrip(folder, photo->bitmap, pair.low, [&](TIOParamsVals& p) { pair.set(p, false); });
    auto high = RoundTrip(folder, photo->bitmap, pair.high, [&](TIOParamsVals& p) { pair.set(p, true); });
    EXPECT_LT(std::filesystem::file_size(folder.File(pair.low)), std::filesystem::file_size(folder.File(pair.high)))
        << pair.low;
    EXPECT_LT(MeanDifference(high->bitmap, photo->bitmap), MeanDifference(low->bitmap, photo->bitmap)) << pair.low;
  }
}

std::vector<std::uint8_t> SrgbProfile() {
  return test::ReadBytes(TestData("gdk-pixbuf-tests/test-images/gif-test-suite/sRGB.icc"));
}

// The same loaded source is saved in all three formats, so a save that altered its parameters
// would carry over into the next one.
TEST(PhotoFormats, ResolutionExifAndProfileSurviveALoadAndSave) {
  TempFolder folder;
  // A JPEG whose EXIF says 72 DPI (as whole numbers); its JFIF header says
  // nothing, so the parameters are set to agree.
  auto source = LoadValid(TestData("pillow/exif-72dpi-int.jpg"));
  // Two empty blocks would also be equal, so the comparisons below mean something only if the JPEG
  // brought an EXIF.
  ASSERT_FALSE(source->io.Params().EXIF.Empty());
  source->io.Params().DpiX = 72;
  source->io.Params().DpiY = 72;
  source->io.Params().ICCProfile = SrgbProfile();
  for (const char* name : {"meta.webp", "meta.avif", "meta.jxl"}) {
    source->io.SaveToFile(folder.File(name));
    ASSERT_FALSE(source->io.Aborted()) << name << ": " << source->io.AbortReason();
    auto copy = LoadValid(folder.File(name));
    EXPECT_EQ(copy->io.Params().DpiX, 72) << name;
    EXPECT_EQ(copy->io.Params().DpiY, 72) << name;
    // The whole block must come back unchanged; this can hold because 72 is what the EXIF already
    // says, so the save has no resolution to correct in it.
    EXPECT_EQ(copy->io.Params().EXIF, source->io.Params().EXIF) << name;
    if (std::string(name) == "meta.jxl") {
      // Lossy JPEG XL codes the profile as the colour space it describes
      // and gives back its own profile of that space.
      EXPECT_TRUE(IsRgbIccProfile(copy->io.Params().ICCProfile)) << name;
    } else {
      EXPECT_EQ(copy->io.Params().ICCProfile, SrgbProfile()) << name;
    }
    // And on through a second save in the same format.
    copy->io.SaveToFile(folder.File(std::string("again-") + name));
    auto again = LoadValid(folder.File(std::string("again-") + name));
    EXPECT_EQ(again->io.Params().EXIF, source->io.Params().EXIF) << name;
  }
}

// With no EXIF to edit, the writer has to make a block just for the two numbers, which differ so
// that a swap shows.
TEST(PhotoFormats, AResolutionWithoutExifTravelsInAnExifOfItsOwn) {
  TempFolder folder;
  TIEBitmap image;
  test::MakeCodedRGB(image, 8, 8);
  for (const char* name : {"dpi.webp", "dpi.avif", "dpi.jxl"}) {
    auto copy = RoundTrip(folder, image, name, [](TIOParamsVals& p) {
      p.DpiX = 96;
      p.DpiY = 150;
    });
    EXPECT_EQ(copy->io.Params().DpiX, 96) << name;
    EXPECT_EQ(copy->io.Params().DpiY, 150) << name;
    // The default resolution adds nothing to a file that had none.
    auto plain = RoundTrip(folder, image, std::string("plain-") + name);
    EXPECT_TRUE(plain->io.Params().EXIF.Empty()) << name;
    // 300 is what a load reports when the file says nothing, so leaving that value out of the file
    // loses nothing.
    EXPECT_EQ(plain->io.Params().DpiX, 300) << name;
  }
}

TEST(PhotoFormats, HeicPrimaryPictureWithAlphaExifAndProfile) {
  TempFolder folder;
  auto photo = LoadValid(TestData("pillow/exif-72dpi-int.jpg"));
  TIEBitmap& source = photo->bitmap;
  test::AddCodedAlpha(source);
  // WriteHeic gets the JPEG's own EXIF block and the profile directly, so the equalities below
  // check the reader alone.
  if (!test::WriteHeic(folder.File("photo.heic"), source, 90, photo->io.Params().EXIF.data, SrgbProfile())) {
    GTEST_SKIP() << "no HEVC encoder installed";
  }
  auto copy = LoadValid(folder.File("photo.heic"));
  EXPECT_EQ(copy->io.Params().FileType, IOFileType::ioHEIF);
  EXPECT_LE(MeanDifference(copy->bitmap, source), 4.0);
  ASSERT_TRUE(copy->bitmap.HasAlpha());
  EXPECT_EQ(copy->io.Params().EXIF, photo->io.Params().EXIF);
  EXPECT_EQ(copy->io.Params().DpiX, 72);
  EXPECT_EQ(copy->io.Params().ICCProfile, SrgbProfile());
  // The same file under .heif.
  auto heif = LoadValid(test::CopyAs(folder, folder.File("photo.heic"), "photo.heif"));
  // Lossy coding does not matter here: the same bytes are decoded twice, so no difference is
  // allowed.
  EXPECT_EQ(MaxDifference(heif->bitmap, copy->bitmap), 0);
}

// Exact in spite of two conversions, because the rounding error of widening is far smaller than
// one 8-bit step: at 12 bits 128 becomes 2056, and 2056 * 255 / 4095 = 128.03 returns to 128.
TEST(PhotoFormats, DeepAvifIsReducedToEightBitsExactly) {
  TempFolder folder;
  TIEBitmap image;
  test::MakeCodedWithAlpha(image, 19, 7);
  for (const int depth : {10, 12}) {
    const std::string name = "deep" + std::to_string(depth) + ".avif";
    if (!test::WriteDeepAvif(folder.File(name), image, depth)) GTEST_SKIP() << "no AV1 encoder installed";
    auto copy = LoadValid(folder.File(name));
    EXPECT_EQ(MaxDifference(copy->bitmap, image), 0) << depth;
  }
}

// The second frame is grey and the first is coded in colour, so taking the wrong frame or blending
// them would show.
TEST(PhotoFormats, AnimatedWebpGivesItsFirstFrameOnTheWholeCanvas) {
  TempFolder folder;
  TIEBitmap first;
  TIEBitmap second;
  test::MakeCodedRGB(first, 24, 16);
  test::MakeGrey(second, 24, 16);
  ASSERT_TRUE(test::WriteAnimatedWebp(folder.File("anim.webp"), {&first, &second}));
  auto copy = LoadValid(folder.File("anim.webp"));
  EXPECT_EQ(MaxDifference(copy->bitmap, first), 0);
}

TEST(PhotoFormats, DamagedFilesAbortWithAReason) {
  TempFolder folder;
  auto photo = LoadValid(TestData("pillow/hopper.jpg"));
  // Without an HEVC encoder the HEIC rows are skipped below.
  static_cast<void>(test::WriteHeic(folder.File("good.heic"), photo->bitmap, 50, {}, {}));
  for (const char* name : {"good.webp", "good.avif", "good.jxl"}) RoundTrip(folder, photo->bitmap, name);
  for (const char* extension : {".webp", ".avif", ".jxl", ".heic"}) {
    const std::string good = folder.File(std::string("good") + extension);
    if (!test::FileExists(good)) continue;
    // Cuts at several depths hit different stages: no bytes at all, a broken header, broken
    // picture data. The number in the name gives each cut its own file.
    for (const double fraction : {0.0, 0.1, 0.5, 0.9}) {
      auto cut = Load(test::TruncatedCopy(folder, good, "cut" + std::to_string(fraction) + extension, fraction));
      EXPECT_TRUE(cut->io.Aborted()) << extension << " cut at " << fraction;
      EXPECT_FALSE(cut->io.AbortReason().empty()) << extension;
    }
    // Bytes flipped in the middle of the picture data.
    std::vector<std::uint8_t> bytes = test::ReadBytes(good);
    // XOR with a value other than zero changes every byte it touches. The second limit matters for
    // short files: of 100 bytes, those from 50 to 99 are changed.
    for (std::size_t i = bytes.size() / 2; i < bytes.size() / 2 + 64 && i < bytes.size(); ++i) bytes[i] ^= 0x5A;
    test::WriteBytes(folder.File(std::string("flipped") + extension), bytes);
    Load(folder.File(std::string("flipped") + extension));  // any outcome but a crash
    auto other = Load(test::CopyAs(folder, TestData("pillow/hopper.jpg"), std::string("jpeg") + extension));
    // The name promises one format and the bytes are a JPEG: that must abort, not load as a JPEG.
    EXPECT_TRUE(other->io.Aborted()) << extension;
  }
}

TEST(PhotoFormats, LoadsReportTheirFormatAndDepth) {
  TempFolder folder;
  TIEBitmap image;
  test::MakeCodedRGB(image, 5, 5);
  const std::pair<const char*, IOFileType> cases[] = {
      {"t.webp", IOFileType::ioWEBP}, {"t.avif", IOFileType::ioAVIF}, {"t.jxl", IOFileType::ioJXL}};
  for (const auto& [name, type] : cases) {
    auto copy = RoundTrip(folder, image, name);
    EXPECT_EQ(copy->io.Params().FileType, type) << name;
    EXPECT_EQ(copy->io.Params().BitsPerSample, 8) << name;
    // Three, not four: the source has no alpha.
    EXPECT_EQ(copy->io.Params().SamplesPerPixel, 3) << name;
  }
}

}  // namespace
}  // namespace vorn
