// `vorn resize` on photo-like files: orientation, colour profiles,
// metadata, several sizes, naming, plans and reports, byte targets and
// presets. Fixtures are made in the test (photo_fixtures.h).
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "bitmap_test_util.h"
#include "operations/io/image_io.h"
#include "operations/metadata/exif_edit.h"
#include "photo_fixtures.h"
#include "tool_runner.h"

namespace vorn {
namespace {

namespace fs = std::filesystem;
using test::ReadFileBytes;

// RgbTriple lists blue first, then green and red, which is also the byte order of the rows Pixel
// reads.
constexpr RgbTriple kRed{0, 0, 255};
constexpr RgbTriple kGreen{0, 255, 0};
constexpr RgbTriple kBlue{255, 0, 0};
constexpr RgbTriple kWhite{255, 255, 255};

enum Corner { TopLeft, TopRight, BottomLeft, BottomRight };

// Gives each test its own scratch folder, which also receives the captured output of the tool. The
// Make helpers write a source picture there and return its full path, Run starts the tool, and
// Load, Pixel and the comparison helpers examine what it wrote.
class PhotoTool : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name together keep parallel processes and the tests within one
    // of them apart.
    dir_ = fs::temp_directory_path() / ("vorn-photo-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier process with the same id may have left behind, so that listings start
    // from nothing.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  test::ToolRun Run(const std::vector<std::string>& args, const std::string& environment = {}) {
    return test::RunTool(args, dir_, environment);
  }
  std::string At(const std::string& name) const { return (dir_ / name).string(); }

  // Red, green, blue and white quarters, top left to bottom right.
  std::string MakeQuarters(const std::string& name, int width, int height, const IOExif& exif) {
    TIEBitmap image;
    test::AllocateOnHeap(image, width, height, ieRGB24);
    test::PaintRGB(image, [&](int x, int y) {
      // In a 64x32 picture the right half starts at x = 32 and the lower half at y = 16.
      const bool right = x >= width / 2, bottom = y >= height / 2;
      return bottom ? (right ? kWhite : kBlue) : (right ? kGreen : kRed);
    });
    test::SavePicture(image, At(name), exif, {});
    return At(name);
  }

  // Smooth colours of every hue at mid strength, the kind a photo holds.
  std::string MakeColours(const std::string& name, int width, int height, const IOExif& exif,
                          const std::vector<std::uint8_t>& profile, const std::vector<IOMarker>& markers = {}) {
    TIEBitmap image;
    test::AllocateOnHeap(image, width, height, ieRGB24);
    test::PaintRGB(image, [&](int x, int y) {
      // Blue runs from 40 to at most 199, green from 200 down to at least 51 and red from 60 to at
      // most 179, so no channel reaches either end of its range.
      return RgbTriple{std::uint8_t(40 + x * 160 / width), std::uint8_t(200 - y * 150 / height),
                       std::uint8_t(60 + (x + y) * 120 / (width + height))};
    });
    test::SavePicture(image, At(name), exif, profile, markers);
    return At(name);
  }

  // The XMP packet of a JPEG's markers, "" without one.
  static std::string XmpText(const TIOParamsVals& params) {
    for (const IOMarker& m : params.JPEG_MarkerList) {
      const std::string text(m.data.begin(), m.data.end());
      // EXIF and XMP both travel in 0xE1 markers, so the identifier at the start of the data
      // decides. The returned text still includes that identifier.
      if (m.code == 0xE1 && text.rfind("http://ns.adobe.com/xap/1.0/", 0) == 0) return text;
    }
    return {};
  }

  // Void because ASSERT_FALSE returns from the function on failure; results therefore go out
  // through the arguments, and params may be left null when only the pixels matter.
  static void Load(const std::string& path, TIEBitmap& image, TIOParamsVals* params = nullptr) {
    TImageIO io(&image);
    io.LoadFromFile(path);
    ASSERT_FALSE(io.Aborted()) << path;
    if (params != nullptr) *params = io.Params();
  }

  static RgbTriple Pixel(TIEBitmap& image, int x, int y) {
    // Assumes three bytes per pixel, so it fits 24-bit pictures only, and x and y must lie inside
    // the picture.
    const std::uint8_t* p = image.Row(y) + 3 * x;
    return RgbTriple{p[0], p[1], p[2]};
  }

  // The colour in the middle of a quarter of the picture.
  static RgbTriple CornerColour(TIEBitmap& image, Corner corner) {
    // Samples at one and three quarters of each side, as far as possible from the borders where
    // resampling and JPEG mix the colours. In a 32x16 picture those are columns 8 and 24 and rows
    // 4 and 12.
    const int x = (corner == TopRight || corner == BottomRight) ? image.Width() * 3 / 4 : image.Width() / 4;
    const int y = (corner == BottomLeft || corner == BottomRight) ? image.Height() * 3 / 4 : image.Height() / 4;
    return Pixel(image, x, y);
  }

  static bool Near(RgbTriple a, RgbTriple b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
  }

  // A line that is not valid JSON, a blank one included, makes parse throw, so stray text on
  // standard output fails the test.
  static std::vector<nlohmann::json> JsonLines(const std::string& text) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
  }

  std::vector<std::string> Listing() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(dir_)) names.push_back(entry.path().string());
    // Directory iteration has no fixed order; sorting lets two listings be compared directly.
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
};

// For each EXIF orientation: where the stored picture's top-left and
// top-right quarters are seen, as the EXIF standard defines the values.
struct OrientationCase {
  int orientation;
  Corner storedTopLeft, storedTopRight;
};
// Value 6 is seen after a quarter turn clockwise, so the stored top left appears at the top right
// and the stored top right at the bottom right. The places of two neighbouring corners are enough
// to tell all eight cases apart.
constexpr OrientationCase kOrientations[] = {
    {1, TopLeft, TopRight},   {2, TopRight, TopLeft},     {3, BottomRight, BottomLeft}, {4, BottomLeft, BottomRight},
    {5, TopLeft, BottomLeft}, {6, TopRight, BottomRight}, {7, BottomRight, TopRight},   {8, BottomLeft, TopLeft},
};

TEST_F(PhotoTool, AutoOrientTurnsEveryOrientationBeforeTheSizeRule) {
  struct SizeCase {
    std::vector<std::string> rule;
    int landscapeWidth, landscapeHeight;  // of the upright picture when it is landscape
  };
  // The second rule asks for 128 but forbids enlarging, so a 64x32 source keeps its size and the
  // turn has to happen without any change of scale.
  const SizeCase sizes[] = {{{"--long-edge", "32"}, 32, 16}, {{"--long-edge", "128", "--no-enlarge"}, 64, 32}};
  for (const OrientationCase& c : kOrientations) {
    const std::string source = MakeQuarters("o" + std::to_string(c.orientation) + ".jpg", 64, 32,
                                            test::MakeExif({c.orientation, false, true}));
    for (const SizeCase& size : sizes) {
      std::vector<std::string> args = {"resize", "-q", "--auto-orient", "-o", At("out.jpg"), source};
      // Puts the size options after "resize" and "-q", ahead of the output and source.
      args.insert(args.begin() + 2, size.rule.begin(), size.rule.end());
      const test::ToolRun run = Run(args);
      ASSERT_EQ(run.exitCode, 0) << run.err;
      TIEBitmap out;
      TIOParamsVals params;
      Load(At("out.jpg"), out, &params);
      // Values 5 to 8 swap the sides. The stored 64x32 is then 32x64 upright, and a long edge of
      // 32 makes it 16x32.
      const bool turned = c.orientation >= 5;
      const std::string what = "orientation " + std::to_string(c.orientation) + " " + size.rule[1];
      EXPECT_EQ(out.Width(), turned ? size.landscapeHeight : size.landscapeWidth) << what;
      EXPECT_EQ(out.Height(), turned ? size.landscapeWidth : size.landscapeHeight) << what;
      // Two different quarters differ by 255 in at least one channel, so a tolerance of 40 absorbs
      // JPEG loss without confusing them.
      EXPECT_TRUE(Near(CornerColour(out, c.storedTopLeft), kRed, 40)) << what;
      EXPECT_TRUE(Near(CornerColour(out, c.storedTopRight), kGreen, 40)) << what;
      // The tag must return to 1 once the pixels are turned, or a viewer would turn the picture a
      // second time.
      EXPECT_EQ(test::ExifTag(params.EXIF, "Exif.Image.Orientation"), "1") << what;
      // A thumbnail of the stored picture would contradict the turned one.
      EXPECT_EQ(test::ExifHasThumbnail(params.EXIF), c.orientation == 1) << what;
      EXPECT_EQ(test::ExifTag(params.EXIF, "Exif.Image.Make"), "Vorn Test Camera") << what;
      // The fixture said 999, so this holds only if the tag was rewritten with the output's width.
      EXPECT_EQ(test::ExifTag(params.EXIF, "Exif.Photo.PixelXDimension"), std::to_string(out.Width())) << what;
    }
  }
}

TEST_F(PhotoTool, WithoutAutoOrientTheStoredPictureAndItsTagStay) {
  const std::string source = MakeQuarters("six.jpg", 64, 32, test::MakeExif({6, false, true}));
  // Applied to the stored 64x32 picture, the long edge is the width. Turning it first would give a
  // width of 16 instead of 32.
  ASSERT_EQ(Run({"resize", "-q", "--long-edge", "32", "-o", At("out.jpg"), source}).exitCode, 0);
  TIEBitmap out;
  TIOParamsVals params;
  Load(At("out.jpg"), out, &params);
  EXPECT_EQ(out.Width(), 32);
  EXPECT_TRUE(Near(CornerColour(out, TopLeft), kRed, 40));
  EXPECT_EQ(test::ExifTag(params.EXIF, "Exif.Image.Orientation"), "6");
}

TEST_F(PhotoTool, AProfileIsKeptByDefaultAndConvertedWithToSrgb) {
  const std::vector<std::uint8_t> adobe = test::AdobeRgbProfile();
  const std::string source = MakeColours("adobe.jpg", 48, 32, {}, adobe);
  // The three formats store a profile in different ways, so each is written and read back; the
  // bytes have to match exactly.
  for (const char* kept : {"keep.jpg", "keep.png", "keep.tif"}) {
    ASSERT_EQ(Run({"resize", "-q", "--long-edge", "24", "-o", At(kept), source}).exitCode, 0) << kept;
    TIEBitmap out;
    TIOParamsVals params;
    Load(At(kept), out, &params);
    EXPECT_EQ(params.ICCProfile, adobe) << kept;
  }

  // At 100 percent every pixel keeps its place and PNG loses nothing, so source and result can be
  // compared pixel by pixel.
  const test::ToolRun run = Run({"resize", "-q", "--to-srgb", "--scale", "100%", "-o", At("srgb.png"), source});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  TIEBitmap decoded, converted;
  TIOParamsVals params;
  // The reference starts from the JPEG as decoded rather than from the colours painted, which
  // keeps the loss of JPEG out of the comparison.
  Load(source, decoded);
  Load(At("srgb.png"), converted, &params);
  ASSERT_EQ(converted.Width(), 48);
  int worst = 0;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 48; ++x) {
      const RgbTriple want = test::AdobeToSrgbReference(Pixel(decoded, x, y));
      const RgbTriple have = Pixel(converted, x, y);
      worst = std::max({worst, std::abs(want.r - have.r), std::abs(want.g - have.g), std::abs(want.b - have.b)});
    }
  }
  // One level of difference is allowed for rounding, measured as the largest error of any channel
  // in the whole picture.
  EXPECT_LE(worst, 1);
  EXPECT_FALSE(params.ICCProfile.empty()) << "the converted picture says it is sRGB";
  EXPECT_NE(params.ICCProfile, adobe);
  // The colours did change: Adobe RGB numbers shown as sRGB look dull.
  EXPECT_FALSE(Near(Pixel(decoded, 5, 5), Pixel(converted, 5, 5), 2));

  // A conversion a second later writes the same bytes (the embedded sRGB
  // profile carries no date of its own making).
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  ASSERT_EQ(Run({"resize", "-q", "--to-srgb", "--scale", "100%", "-o", At("again.png"), source}).exitCode, 0);
  EXPECT_EQ(ReadFileBytes(At("again.png")), ReadFileBytes(At("srgb.png")));
}

// A profile larger than one marker travels in numbered chunks; a PNG's
// profile reaches a JPEG output that way too.
TEST_F(PhotoTool, AProfileLargerThanAMarkerIsSplitAndComesBackWhole) {
  std::vector<std::uint8_t> large = test::AdobeRgbProfile();
  large.resize(150'000, 0);  // three chunks, the header saying so
  // The first four bytes of an ICC profile state its length, highest byte first: 0x000249F0 is
  // 150000. A JPEG marker carries at most 65519 profile bytes after its 14-byte chunk header,
  // hence three chunks.
  large[0] = 0, large[1] = 0x02, large[2] = 0x49, large[3] = 0xF0;
  // The source is a PNG, which has no JPEG markers, so the chunks counted below must have been
  // made while writing the output.
  const std::string source = MakeColours("large.png", 20, 10, {}, large);
  ASSERT_EQ(Run({"resize", "-q", "--long-edge", "10", "-o", At("large.jpg"), source}).exitCode, 0);
  TIEBitmap out;
  TIOParamsVals params;
  Load(At("large.jpg"), out, &params);
  EXPECT_EQ(params.ICCProfile, large);
  int chunks = 0;
  // 0xE2 is the marker code that ICC chunks use.
  for (const IOMarker& m : params.JPEG_MarkerList) chunks += m.code == 0xE2 ? 1 : 0;
  EXPECT_EQ(chunks, 3);

  // A profile whose header states another length is damaged: it is left
  // out, and the picture is still written.
  std::vector<std::uint8_t> damaged = test::AdobeRgbProfile();
  // Adds ten zero bytes while the header still states the old length.
  damaged.resize(damaged.size() + 10);
  TIEBitmap picture;
  Load(source, picture);
  TImageIO io(&picture);
  // Goes through TImageIO directly, so this checks the writer itself and not the command line.
  io.Params().ICCProfile = damaged;
  io.Params().EmbedICCProfile = true;
  io.SaveToFile(At("damaged.png"));
  EXPECT_FALSE(io.Aborted()) << io.AbortReason();
  TIOParamsVals reloaded;
  Load(At("damaged.png"), picture, &reloaded);
  EXPECT_TRUE(reloaded.ICCProfile.empty());
}

TEST_F(PhotoTool, StripGpsDropsOnlyTheLocationAndStripKeepsOnlyTheProfile) {
  const std::vector<std::uint8_t> adobe = test::AdobeRgbProfile();
  // The location is stored twice, in the EXIF block and in the XMP packet, and both have to go.
  const std::string source =
      MakeColours("gps.jpg", 40, 30, test::MakeExif({1, true, false}), adobe, {test::XmpMarkerWithLocation()});
  struct Case {
    // The flags state what must still be there after a run with the option; camera stands for the
    // metadata that is not about the location.
    const char* option;
    bool location, camera, profile;
  };
  // The first row is the control: -q is already given, so --quiet adds nothing and everything must
  // survive.
  const Case cases[] = {
      {"--quiet", true, true, true}, {"--strip-gps", false, true, true}, {"--strip", false, false, true}};
  for (const Case& c : cases) {
    // Each pass writes the same out.jpg again, which works because an existing output is replaced
    // by default.
    ASSERT_EQ(Run({"resize", "-q", c.option, "--long-edge", "20", "-o", At("out.jpg"), source}).exitCode, 0);
    TIEBitmap out;
    TIOParamsVals params;
    Load(At("out.jpg"), out, &params);
    EXPECT_EQ(ExifHasLocation(params.EXIF), c.location) << c.option;
    // Reads the tag through exiv2 as well, so the result does not rest on the program's own
    // ExifHasLocation.
    EXPECT_EQ(test::ExifTag(params.EXIF, "Exif.GPSInfo.GPSLatitude").empty(), !c.location) << c.option;
    EXPECT_EQ(test::ExifTag(params.EXIF, "Exif.Image.Make") == "Vorn Test Camera", c.camera) << c.option;
    EXPECT_EQ(test::ExifTag(params.EXIF, "Exif.Photo.DateTimeOriginal") == "2024:05:06 07:08:09", c.camera) << c.option;
    // The profile stays in every row, --strip included, because the colour numbers mean something
    // else without it.
    EXPECT_EQ(params.ICCProfile == adobe, c.profile) << c.option;
    // XMP repeats the location; it goes there too, and the rest stays.
    const std::string xmp = XmpText(params);
    EXPECT_EQ(xmp.find("GPSLatitude") != std::string::npos, c.location) << c.option << xmp;
    // The creator shares a packet with the location: --strip-gps must edit the packet and keep
    // this, while --strip removes it.
    EXPECT_EQ(xmp.find("Vorn Tester") != std::string::npos, c.camera) << c.option << xmp;
  }
}

TEST_F(PhotoTool, SeveralSizesGiveTheBytesOfSeparateRuns) {
  // One landscape JPEG and one portrait PNG, so each spec meets both shapes. The PNG is 30 wide,
  // so 40x enlarges it.
  const std::vector<std::string> sources = {MakeColours("a.jpg", 64, 48, test::MakeExif({1, false, false}), {}),
                                            MakeColours("b.png", 30, 50, {}, {})};
  const std::vector<std::string> specs = {"40x", "20x", "16x16"};
  for (const bool fit : {false, true}) {
    // Several sizes get one subfolder each, named by the spec, while a single size writes straight
    // into the output folder. That is why the two paths below are built differently.
    const std::string together = At(fit ? "fit-together" : "together");
    std::vector<std::string> args = {"resize", "-q", "-o", together};
    for (const auto& spec : specs) args.insert(args.end(), {"-s", spec});
    if (fit) args.push_back("--fit");
    args.insert(args.end(), sources.begin(), sources.end());
    ASSERT_EQ(Run(args).exitCode, 0);
    for (const auto& spec : specs) {
      const std::string alone = At("alone-" + spec);
      std::vector<std::string> one = {"resize", "-q", "-s", spec, "-o", alone};
      if (fit) one.push_back("--fit");
      one.insert(one.end(), sources.begin(), sources.end());
      ASSERT_EQ(Run(one).exitCode, 0);
      for (const char* name : {"a.jpg", "b.png"}) {
        const std::string joint = ReadFileBytes(fs::path(together) / spec / name);
        // A missing file reads as empty, so without this check two missing outputs would compare
        // as equal.
        EXPECT_FALSE(joint.empty()) << spec << " " << name;
        EXPECT_EQ(joint, ReadFileBytes(fs::path(alone) / name)) << spec << " " << name << (fit ? " fit" : "");
      }
    }
  }
}

TEST_F(PhotoTool, DryRunWritesNothingAndJsonNamesEveryFailure) {
  const std::string good = MakeColours("good.jpg", 40, 30, {}, {});
  const fs::path bad = dir_ / "bad.ppm";
  // The header promises 8 * 8 * 3 = 192 bytes of pixels and only 20 follow, so the file looks like
  // a PPM but cannot be read completely.
  std::ofstream(bad, std::ios::binary) << "P6\n8 8\n255\n" << std::string(20, '\x7f');
  // Taken after both sources exist, so any later difference comes from the tool.
  const std::vector<std::string> before = Listing();
  const std::vector<std::string> common = {"resize", "--long-edge", "20", "-o", At("out"), good, bad.string()};

  std::vector<std::string> plan = common;
  plan.push_back("--dry-run");
  const test::ToolRun table = Run(plan);
  EXPECT_EQ(table.exitCode, 1) << "a source that cannot be read fails the plan";
  EXPECT_EQ(Listing(), before);
  EXPECT_NE(table.out.find("40x30"), std::string::npos) << table.out;
  // 40x30 with a long edge of 20 becomes 20x15, so the plan shows the final size although nothing
  // is written.
  EXPECT_NE(table.out.find("20x15"), std::string::npos) << table.out;
  EXPECT_NE(table.out.find("write"), std::string::npos) << table.out;
  EXPECT_NE(table.out.find("bad.ppm"), std::string::npos) << table.out;

  plan.push_back("--json");
  const auto planned = JsonLines(Run(plan).out);
  EXPECT_EQ(Listing(), before);
  // One line for each source, the unreadable one included.
  ASSERT_EQ(planned.size(), 2u);

  std::vector<std::string> real = common;
  real.push_back("--json");
  const test::ToolRun run = Run(real);
  // One failed source makes the exit code 1, yet the other source is still written, as the loop
  // below checks.
  EXPECT_EQ(run.exitCode, 1);
  const auto lines = JsonLines(run.out);
  ASSERT_EQ(lines.size(), 2u);
  int failures = 0;
  for (const auto& line : lines) {
    // Lines are told apart by their action, so the test does not depend on the order they are
    // printed in.
    if (line["action"] == "fail") {
      ++failures;
      EXPECT_EQ(line["source"], bad.string());
      EXPECT_FALSE(line["reason"].get<std::string>().empty());
    } else {
      EXPECT_EQ(line["action"], "write");
      EXPECT_EQ(line["source"], good);
      EXPECT_EQ(line["width"], 20);
      EXPECT_EQ(line["height"], 15);
      EXPECT_EQ(line["source_width"], 40);
      // The reported count is compared with the file on disk, which also proves that the named
      // output exists.
      EXPECT_EQ(line["bytes"], static_cast<long long>(fs::file_size(line["output"].get<std::string>())));
    }
  }
  EXPECT_EQ(failures, 1);
}

TEST_F(PhotoTool, ExistingOutputsAreSkippedRenamedOrOverwritten) {
  const std::string source = MakeColours("p.png", 40, 30, {}, {});
  fs::create_directories(dir_ / "out");
  // Five bytes that are no picture, so a single comparison tells whether the file was touched.
  std::ofstream(dir_ / "out" / "p.png") << "older";
  const std::vector<std::string> base = {"resize", "-q", "--scale", "50%", "-o", At("out"), source, source};
  // The calls share one output folder and build on each other: overwrite has to come after skip
  // and rename, since it destroys the older file they are checked against.
  auto with = [&](const std::string& policy) {
    std::vector<std::string> args = base;
    args.insert(args.begin() + 2, {"--if-exists", policy});
    return Run(args);
  };
  // the same source twice: one output name for two outputs
  EXPECT_EQ(with("skip").exitCode, 0);
  EXPECT_EQ(ReadFileBytes(dir_ / "out" / "p.png"), "older");
  EXPECT_EQ(with("rename").exitCode, 0);
  EXPECT_EQ(ReadFileBytes(dir_ / "out" / "p.png"), "older");
  // p.png is taken, so the first source gets (2). The second must also see the name just used in
  // the same run and gets (3).
  EXPECT_TRUE(fs::exists(dir_ / "out" / "p (2).png"));
  EXPECT_TRUE(fs::exists(dir_ / "out" / "p (3).png"));
  // The policy covers files from before the run, not outputs of the run itself: the first source
  // replaces p.png and the second one fails.
  const test::ToolRun overwrite = with("overwrite");
  EXPECT_EQ(overwrite.exitCode, 1) << "the second source may not write the first one's output";
  EXPECT_NE(ReadFileBytes(dir_ / "out" / "p.png"), "older");
  // An unknown policy is a usage error, which exits with 2 rather than the 1 of a failed picture.
  EXPECT_EQ(with("sometimes").exitCode, 2);
}

TEST_F(PhotoTool, NamePatternsAndTreesWithRecursiveFolders) {
  fs::create_directories(dir_ / "in" / "x" / "y");
  MakeColours("in/top.png", 40, 30, {}, {});
  MakeColours("in/x/y/deep.jpg", 30, 40, {}, {});
  // A file that is no picture is passed over when a folder is searched; the run below still has to
  // exit with 0.
  std::ofstream(dir_ / "in" / "notes.txt") << "not a picture";
  // The pattern is filled with the size of the result, not of the source: 40x30 gives top-20x15
  // and 30x40 gives deep-15x20. The extension stays that of the source, and --keep-tree repeats
  // x/y under the output folder.
  ASSERT_EQ(Run({"resize", "-q", "-r", "--keep-tree", "--long-edge", "20", "--name", "{stem}-{w}x{h}.{ext}", "-o",
                 At("out"), At("in")})
                .exitCode,
            0);
  EXPECT_TRUE(fs::exists(dir_ / "out" / "top-20x15.png"));
  EXPECT_TRUE(fs::exists(dir_ / "out" / "x" / "y" / "deep-15x20.jpg"));
  EXPECT_EQ(Run({"resize", "-q", "--long-edge", "20", At("in")}).exitCode, 2) << "a folder needs -r";

  // Beside the sources, twice: the second run does not resize the first
  // run's results again.
  for (int run = 0; run < 2; ++run) {
    // Without -o the results land in a folder beside each source, inside the very tree that the
    // second run searches.
    ASSERT_EQ(Run({"resize", "-q", "-r", "--long-edge", "10", At("in")}).exitCode, 0);
  }
  EXPECT_TRUE(fs::exists(dir_ / "in" / "resized to long edge 10" / "top.png"));
  // This nested folder would appear if the second run had taken the first run's results as
  // sources.
  EXPECT_FALSE(fs::exists(dir_ / "in" / "resized to long edge 10" / "resized to long edge 10"));
}

TEST_F(PhotoTool, MaxBytesFindsAQualityThatFitsOrSaysItCannot) {
  TIEBitmap noise;
  test::AllocateOnHeap(noise, 200, 150, ieRGB24);
  std::uint32_t state = 12345;
  test::PaintRGB(noise, [&](int, int) {
    // Unsigned arithmetic wraps in a defined way and the start value is fixed, so the noise is the
    // same in each run. Noise compresses badly, which makes the byte limit matter.
    state = state * 1664525u + 1013904223u;
    return RgbTriple{std::uint8_t(state >> 24), std::uint8_t(state >> 16), std::uint8_t(state >> 8)};
  });
  test::SavePicture(noise, At("noise.png"), {}, {});
  const test::ToolRun run =
      Run({"resize", "--json", "--max-bytes", "12k", "--scale", "100%", "-o", At("small.jpg"), At("noise.png")});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto lines = JsonLines(run.out);
  ASSERT_EQ(lines.size(), 1u);
  // The k stands for 1000 here: 12k must stay within 12000 bytes, not 12288.
  EXPECT_LE(fs::file_size(At("small.jpg")), 12000u);
  const int quality = lines[0]["quality"];
  EXPECT_GE(quality, 40);
  EXPECT_LE(quality, 100);
  EXPECT_EQ(lines[0]["bytes"].get<long long>(), static_cast<long long>(fs::file_size(At("small.jpg"))));

  // The tables of an ordinary JPEG alone take more than 200 bytes, so no quality can reach this
  // limit.
  const test::ToolRun impossible = Run({"resize", "-q", "--max-bytes", "200", "-o", At("tiny.jpg"), At("noise.png")});
  EXPECT_EQ(impossible.exitCode, 1);
  // When the limit cannot be met, no file is left behind instead of one that is too large.
  EXPECT_FALSE(fs::exists(At("tiny.jpg")));
  for (const auto& entry : fs::directory_iterator(dir_)) {
    // Looks for leftover trial files. The full path is searched, so neither the scratch folder nor
    // the test's name may contain that word.
    EXPECT_EQ(entry.path().string().find("trial"), std::string::npos) << entry.path();
  }
}

TEST_F(PhotoTool, PresetsFromTheUserFileAndBuiltIn) {
  fs::create_directories(dir_ / "config" / "vorn");
  // A section names a preset, its keys are the long options without their dashes, and an option
  // that takes no value stands alone on its line.
  std::ofstream(dir_ / "config" / "vorn" / "presets.ini") << "# mine\n[tiny]\nlong-edge = 10\nstrip\n";
  // Quoted here because RunTool passes the environment text to the shell as it is.
  const std::string env = "XDG_CONFIG_HOME=" + test::ShellQuote((dir_ / "config").string());
  const std::string source = MakeColours("s.png", 300, 200, {}, {});
  struct Case {
    std::vector<std::string> options;
    int width, height;
  };
  // From 300x200, tiny gives 10x7 since 6.67 rounds up. An option on the command line wins over
  // the preset: --long-edge 12 replaces its value, and --fit replaces its size rule altogether.
  // thumb is not in the file and so comes from the built-in presets.
  const Case cases[] = {
      {{"--preset", "tiny"}, 10, 7},
      {{"--preset", "tiny", "--long-edge", "12"}, 12, 8},
      {{"--preset", "tiny", "--fit", "6x6"}, 6, 4},
      {{"--preset", "thumb"}, 256, 256},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"resize", "-q", "-o", At("out.png")};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back(source);
    const test::ToolRun run = Run(args, env);
    ASSERT_EQ(run.exitCode, 0) << c.options[1] << ": " << run.err;
    TIEBitmap out;
    Load(At("out.png"), out);
    EXPECT_EQ(out.Width(), c.width) << c.options.back();
    EXPECT_EQ(out.Height(), c.height) << c.options.back();
  }
  // A preset found neither in the file nor among the built-in ones is a usage error.
  EXPECT_EQ(Run({"resize", "--preset", "huge", source}, env).exitCode, 2);
}

TEST_F(PhotoTool, UnitsConvertAsTheResizePageDoes) {
  const std::string source = MakeColours("u.ppm", 40, 30, {}, {});  // 300 dpi, the default
  struct Case {
    const char* width;
    int expected;
  };
  // 10.16 cm is 4 inches, nominally 1200 pixels at 300 dpi, but the conversion gives 1199.
  // Percentages are cut off, so 33 percent of 40 is 13.2 and becomes 13. The height of -1 follows
  // the width.
  for (const Case& c : {Case{"10.16cm", 1199}, Case{"1in", 300}, Case{"50%", 20}, Case{"33%", 13}}) {
    ASSERT_EQ(Run({"resize", "-q", "-f", "nearest", "-W", c.width, "-H", "-1", "-o", At("u-out.ppm"), source}).exitCode,
              0);
    TIEBitmap out;
    Load(At("u-out.ppm"), out);
    EXPECT_EQ(out.Width(), c.expected) << c.width;
  }
}

}  // namespace
}  // namespace vorn
