// A JPEG's one size made while it decodes: taken only where nothing needs
// the whole picture, and then the very bytes of the whole-picture job, a
// truncated file included.
#include "resize/files/streamed_shrink.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "bitmap_test_util.h"
#include "cli/size_rule.h"
#include "engine/resample.h"
#include "engine/threads/engine_threads.h"
#include "operations/io/image_io.h"
#include "photo_fixtures.h"
#include "resize/files/resize_file_job.h"
#include "tool_runner.h"

namespace vorn::cli {
namespace {

namespace fs = std::filesystem;

// Owns a directory named after the process id, so test processes running side by side don't share
// files. The destructor removes it with everything inside, also when a failed ASSERT leaves the
// test early. Two objects alive at once in one process would share the directory, and the first to
// go would delete the other's files; each test here holds one at a time.
class Scratch {
 public:
  Scratch() : dir_(fs::temp_directory_path() / ("vorn-stream-" + std::to_string(::getpid()))) {
    fs::create_directories(dir_);
  }
  ~Scratch() { fs::remove_all(dir_); }
  std::string operator/(const std::string& name) const { return (dir_ / name).string(); }

 private:
  fs::path dir_;
};

// Takes the sides as text and sends them through the command line's own parser, so "-1" means here
// what it means to the tool: that side follows from the other by the aspect ratio. The kind stays
// at the rule's default.
SizeRule Sides(const std::string& width, const std::string& height) {
  SizeRule rule;
  rule.width = ParseSideLength(width, "-W");
  rule.height = ParseSideLength(height, "-H");
  return rule;
}

// Sets every field whatever the kind, so callers pass placeholders for those their kind doesn't
// use. An empty `box` skips the parser and leaves width and height at their defaults.
SizeRule Rule(SizeRuleKind kind, const std::string& box = "", int edge = 0, double percent = 100) {
  SizeRule rule;
  rule.kind = kind;
  if (!box.empty()) ParseBox(box, "-s", rule.width, rule.height);
  rule.edge = edge;
  rule.percent = percent;
  return rule;
}

// Noise over gradients: every row and column differs, so a row out of place
// or a weight misapplied shows in the bytes.
void PaintPhoto(TIEBitmap& image, int width, int height) {
  test::AllocateOnHeap(image, width, height, ieRGB24);
  // The products wrap in unsigned arithmetic, which is well defined, so the picture is the same on
  // every run. The shifts leave 0 to 31 for red, 0 to 7 for green and 0 to 255 for blue. At x = 1,
  // y = 0 the noise is 2654435761, giving 19, 4 and 158, hence the pixel (20, 4, 158). Sums past
  // 255 wrap in the byte cast.
  test::PaintRGB(image, [](int x, int y) {
    const unsigned noise = (static_cast<unsigned>(x) * 2654435761u) ^ (static_cast<unsigned>(y) * 40503u);
    return RgbTriple{std::uint8_t(x + (noise >> 27)), std::uint8_t(y * 3 + (noise >> 29)), std::uint8_t(noise >> 24)};
  });
}

// Stays an aggregate with defaults so that a table row names only what differs: `{}` is a plain
// 320x240 baseline file, `{.cmyk = true}` the same picture stored as CMYK.
struct Source {
  int width = 320, height = 240;
  int orientation = 0;       // EXIF orientation; 0: none
  bool profile = false;      // an Adobe RGB profile embedded
  bool cmyk = false;         // stored as CMYK
  bool progressive = false;  // progressive scans
};

// All parameters must be set before SaveToFile, which encodes with them. The ASSERT returns from
// this helper only: the test is marked failed, but its caller carries on.
void WriteSource(const Source& s, const std::string& path) {
  TIEBitmap image;
  PaintPhoto(image, s.width, s.height);
  TImageIO io(&image);
  // Orientation 0 leaves out the tag, not the block: the file still carries an EXIF block with
  // make and date.
  io.Params().EXIF = test::MakeExif({s.orientation, false, false});
  if (s.profile) {
    io.Params().ICCProfile = test::AdobeRgbProfile();
    io.Params().EmbedICCProfile = true;
  }
  if (s.cmyk) io.Params().JPEG_ColorSpace = IOJPEGColorSpace::ioJPEG_CMYK;
  io.Params().JPEG_Progressive = s.progressive;
  io.Params().JPEG_Quality = 92;
  io.SaveToFile(path);
  ASSERT_FALSE(io.Aborted()) << io.AbortReason();
}

// Ignores the size's index, so it suits jobs with one output; several sizes would all be sent to
// the same file.
OutputChooser WriteTo(const std::string& path) {
  return [path](int, PixelSize) {
    OutputChoice choice;
    choice.path = path;
    return choice;
  };
}

// Whether the sink takes the rows of `path` for `rules` under `settings`.
bool Streams(const std::string& path, const std::vector<SizeRule>& rules, const ResizeJobSettings& settings) {
  // Drives the sink directly, without a job, because a job's report doesn't tell which route it
  // took. Finish comes after the load and before Complete is read. The sink must agree with the
  // loader: rows were streamed exactly when the outputs are complete. The load itself must
  // succeed, so this helper doesn't suit damaged files.
  ShrunkPictures outputs;
  TIEBitmap unused;
  TImageIO io(&unused);
  ShrinkWhileDecoding shrink(rules, settings, outputs);
  const JpegRowLoad load = LoadJpegRows(io, path, shrink);
  shrink.Finish();
  EXPECT_FALSE(load.failed) << load.reason;
  EXPECT_EQ(load.streamed, shrink.Complete());
  return load.streamed;
}

// `settings` edits a default ResizeJobSettings in place, so a row states only its changes;
// `streams` is the route expected, while the bytes must match on either route.
struct JobCase {
  const char* what;
  Source source;
  SizeRule rule;
  std::function<void(ResizeJobSettings&)> settings;
  const char* extension;
  bool streams;
};

TEST(ShrinkWhileDecoding, WritesTheBytesOfTheWholePictureJob) {
  const auto lanczos = [](ResizeJobSettings& s) { s.filter = rfLanczos3; };
  // Returns a setter holding its own copy of `f`, since the parameter is gone by the time the
  // table's rows are run.
  const auto with = [](TResampleFilter f) { return [f](ResizeJobSettings& s) { s.filter = f; }; };
  // A source is 320x240 unless its row says otherwise. Streaming needs neither side to grow and at
  // least one to shrink: 320x101 keeps the width and still streams, 100x300 is refused because 240
  // rows become 300, and 320x240 is refused because nothing shrinks.
  const JobCase cases[] = {
      {"4:1 Lanczos 3", {}, Sides("80", "60"), lanczos, ".jpg", true},
      {"odd ratio, aspect from the width", {}, Sides("97", "-1"), lanczos, ".jpg", true},
      {"long lists down (14:1)", {700, 500}, Sides("50", "35"), lanczos, ".jpg", true},
      {"long edge, Mitchell, PNG out", {}, Rule(SizeRuleKind::LongEdge, "", 111), with(rfMitchell), ".png", true},
      {"fill crops the resample", {}, Rule(SizeRuleKind::Fill, "70x70"), lanczos, ".jpg", true},
      {"scale, triangle", {}, Rule(SizeRuleKind::Scale, "", 0, 33), with(rfTriangle), ".jpg", true},
      {"one side kept", {}, Sides("320", "101"), with(rfBSpline), ".jpg", true},
      {"hermite, quality and strip",
       {},
       Sides("150", "100"),
       [](ResizeJobSettings& s) {
         s.filter = rfHermite;
         s.quality = 60;
         s.strip = true;
         s.updateExif = true;
       },
       ".jpg",
       true},
      {"bell", {}, Sides("33", "240"), with(rfBell), ".jpg", true},
      {"nearest", {}, Sides("81", "59"), with(rfNearest), ".jpg", true},
      {"linear", {}, Sides("81", "59"), with(rfLinear), ".jpg", true},
      {"CMYK source", {.cmyk = true}, Sides("80", "60"), lanczos, ".jpg", true},
      {"progressive source", {.progressive = true}, Sides("80", "60"), lanczos, ".jpg", true},
      {"profile kept",
       {.profile = true},
       Sides("80", "60"),
       [](ResizeJobSettings& s) {
         // Keeping the profile carries it along without converting any pixel, so rows can still be
         // taken one by one.
         s.filter = rfLanczos3;
         s.keepProfile = true;
       },
       ".jpg",
       true},
      {"upright already, auto-orient",
       {.orientation = 1},
       Sides("80", "60"),
       [](ResizeJobSettings& s) {
         // Orientation 1 means the picture is already upright, so auto-orient has nothing to turn
         // and must not cost the streamed route.
         s.filter = rfLanczos3;
         s.autoOrient = true;
       },
       ".jpg",
       true},
      {"to sRGB without a profile",
       {},
       Sides("80", "60"),
       [](ResizeJobSettings& s) {
         s.filter = rfLanczos3;
         s.toSrgb = true;
       },
       ".jpg",
       true},
      // The whole picture is needed, or another resampler runs.
      {"turned by auto-orient",
       {.orientation = 6},
       Sides("80", "60"),
       [](ResizeJobSettings& s) {
         // Orientation 6 is a quarter turn: the first upright row is the left column of the stored
         // picture, so it can't be finished until the last stored row is decoded.
         s.filter = rfLanczos3;
         s.autoOrient = true;
       },
       ".jpg",
       false},
      {"to sRGB from a profile",
       {.profile = true},
       Sides("80", "60"),
       [](ResizeJobSettings& s) {
         s.filter = rfLanczos3;
         s.toSrgb = true;
       },
       ".jpg",
       false},
      {"enlarging", {}, Sides("400", "300"), lanczos, ".jpg", false},
      {"enlarging one side", {}, Sides("100", "300"), lanczos, ".jpg", false},
      {"its own size", {}, Sides("320", "240"), lanczos, ".jpg", false},
      {"bilinear", {}, Sides("80", "60"), with(rfBilinear), ".jpg", false},
      {"fast linear", {}, Sides("80", "60"), with(rfFastLinear), ".jpg", false},
  };
  const Scratch scratch;
  for (const JobCase& c : cases) {
    // One thread resamples the rows between decoding them; two hand them
    // to a thread of their own.
    for (const int threads : {1, 2}) {
      SCOPED_TRACE(testing::Message() << c.what << ", " << threads << " threads");
      // Set before the source is written and both jobs run, so the whole case, and not only the
      // resampling, uses this thread count.
      SetEngineThreads(threads);
      const std::string source = scratch / "source.jpg";
      WriteSource(c.source, source);
      ResizeJobSettings settings;
      c.settings(settings);
      // Checked on its own first: if streaming were wrongly declined, both jobs below would take
      // the whole-picture route and their files would agree anyway.
      EXPECT_EQ(Streams(source, {c.rule}, settings), c.streams);

      const std::string streamed = scratch / (std::string("streamed") + c.extension);
      const std::string whole = scratch / (std::string("whole") + c.extension);
      const JobReport a = RunResizeJob(source, {c.rule}, settings, WriteTo(streamed));
      // Naming LoadForJob as the loader forces the whole-picture route; the job above, given none,
      // is free to stream.
      const JobReport b = RunResizeJob(source, {c.rule}, settings, WriteTo(whole), LoadForJob);
      ASSERT_TRUE(a.loaded) << a.reason;
      ASSERT_TRUE(b.loaded) << b.reason;
      EXPECT_EQ(a.sourceSize, b.sourceSize);
      ASSERT_EQ(a.outputs.size(), 1u);
      EXPECT_EQ(a.outputs[0].action, OutputAction::Write) << a.outputs[0].reason;
      EXPECT_EQ(a.outputs[0].written, b.outputs[0].written);
      // Two empty files would compare equal below, so the output must hold something.
      EXPECT_GT(a.outputs[0].bytes, 0);
      EXPECT_EQ(test::ReadFileBytes(streamed), test::ReadFileBytes(whole));
    }
  }
  SetEngineThreads(0);
}

// Several sizes stream together where each is a shrink and all of them
// hold no more pixels than the source; every file is the whole-picture
// job's. A byte target goes back to the decode for each try, and a loader
// given is the loader used.
TEST(ShrinkWhileDecoding, SeveralSizesStreamTogetherOrKeepTheWholePicture) {
  struct SizesCase {
    const char* what;
    std::vector<SizeRule> rules;
    bool streams;
  };
  // The source holds 320 * 240 = 76800 pixels. The three shrinks come to well under a third of
  // that. Scales of 90 and 80 percent are each a shrink, but 288 * 216 + 256 * 192 = 111360 is
  // over the limit, so the pair is refused for its sum alone.
  const SizesCase cases[] = {
      {"three shrinks", {Sides("160", "120"), Rule(SizeRuleKind::Fill, "50x50"), Sides("33", "-1")}, true},
      {"one of them enlarges", {Sides("160", "120"), Sides("400", "300")}, false},
      {"more pixels than the source",
       {Rule(SizeRuleKind::Scale, "", 0, 90), Rule(SizeRuleKind::Scale, "", 0, 80)},
       false},
  };
  const Scratch scratch;
  const std::string source = scratch / "source.jpg";
  WriteSource({}, source);
  ResizeJobSettings settings;
  settings.filter = rfLanczos3;
  // The index in the name keeps the sizes of one job apart, and the prefix keeps the two jobs
  // apart. `scratch` is held by reference and must outlive the chooser.
  const auto numbered = [&scratch](const std::string& prefix) {
    return [&scratch, prefix](int i, PixelSize) {
      OutputChoice choice;
      choice.path = scratch / (prefix + std::to_string(i) + ".jpg");
      return choice;
    };
  };
  for (const SizesCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Streams(source, c.rules, settings), c.streams);
    const JobReport together = RunResizeJob(source, c.rules, settings, numbered("together"));
    const JobReport whole = RunResizeJob(source, c.rules, settings, numbered("whole"), LoadForJob);
    ASSERT_EQ(together.outputs.size(), c.rules.size());
    for (std::size_t i = 0; i < c.rules.size(); ++i) {
      EXPECT_EQ(together.outputs[i].action, OutputAction::Write) << together.outputs[i].reason;
      EXPECT_EQ(together.outputs[i].written, whole.outputs[i].written);
      EXPECT_EQ(test::ReadFileBytes(scratch / ("together" + std::to_string(i) + ".jpg")),
                test::ReadFileBytes(scratch / ("whole" + std::to_string(i) + ".jpg")))
          << i;
    }
  }

  int loads = 0;
  const SourceLoader counting = [&loads](TImageIO& io, const std::string& path) {
    ++loads;
    return LoadForJob(io, path);
  };
  // This size alone would stream, so a count of 1 shows that the given loader was called in place
  // of the streamed route.
  RunResizeJob(source, {Sides("40", "30")}, settings, numbered("given"), counting);
  EXPECT_EQ(loads, 1) << "a loader given is always used";
  // Changes the settings shared by everything above, so the byte-target check has to stay last.
  settings.maxBytes = 2000;
  const JobReport fitted = RunResizeJob(source, {Sides("80", "60")}, settings, numbered("fit"));
  ASSERT_EQ(fitted.outputs.size(), 1u);
  EXPECT_EQ(fitted.outputs[0].action, OutputAction::Write) << fitted.outputs[0].reason;
  EXPECT_LE(fitted.outputs[0].bytes, 2000);
}

// A file cut short: the decode stops at the damage, the rows never reached
// are black, and the job fails with the decoder's reason, writing nothing.
TEST(ShrinkWhileDecoding, ATruncatedFileGivesTheWholePicturesResult) {
  // `blackFrom` is checked in the 300-row source, not in the shrunk picture.
  struct CutCase {
    Source source;
    int percent;    // of the file kept
    int blackFrom;  // a row the whole-picture decode leaves black
  };
  // Cut in the first rows, in the middle, near the end; a progressive file
  // cut short decodes no row at all.
  const CutCase cases[] = {{{400, 300}, 20, 100},
                           {{400, 300}, 60, 250},
                           {{400, 300}, 95, 299},
                           {{.width = 400, .height = 300, .progressive = true}, 70, 0}};
  for (const int threads : {1, 2}) {
    for (const CutCase& c : cases) {
      SCOPED_TRACE(testing::Message() << c.percent << "% of the file, progressive " << c.source.progressive << ", "
                                      << threads << " threads");
      SetEngineThreads(threads);
      // Made anew for each case, so the check at the end that a.jpg doesn't exist can't be upset
      // by an earlier case's file.
      const Scratch scratch;
      const std::string full = scratch / "full.jpg", cut = scratch / "cut.jpg";
      WriteSource(c.source, full);
      const std::string bytes = test::ReadFileBytes(full);
      // The temporary stream closes at the end of this statement, so the cut file is complete on
      // disk before it is loaded. Multiplying before dividing keeps the percentage; the length
      // rounds down.
      std::ofstream(cut, std::ios::binary)
          .write(bytes.data(), static_cast<std::streamsize>(bytes.size() * static_cast<std::size_t>(c.percent) / 100));

      TIEBitmap whole;
      TImageIO wholeIo(&whole);
      // The reference result: the load reports an abort yet leaves a bitmap of full height, which
      // is then shrunk with the same size and filter as the streamed rule, 400x300 to 100x75.
      wholeIo.LoadFromFile(cut);
      ASSERT_TRUE(wholeIo.Aborted());
      ASSERT_EQ(whole.Height(), 300);
      EXPECT_EQ(test::PixelRGB(whole, 200, c.blackFrom), (RgbTriple{0, 0, 0})) << "the fixture cuts rows off";
      TIEBitmap wholeShrunk;
      ResampleInto(whole, wholeShrunk, 100, 75, rfLanczos3, nullptr, nullptr);

      ResizeJobSettings settings;
      settings.filter = rfLanczos3;
      ShrunkPictures streamed;
      TIEBitmap unused;
      TImageIO io(&unused);
      const std::vector<SizeRule> rules{Sides("100", "75")};
      ShrinkWhileDecoding shrink(rules, settings, streamed);
      const JpegRowLoad load = LoadJpegRows(io, cut, shrink);
      shrink.Finish();
      // Streamed and failed hold together here: damage met halfway doesn't undo the route, and the
      // output still counts as complete, since the rows never reached go into it as black.
      EXPECT_TRUE(load.streamed);
      EXPECT_TRUE(load.failed);
      EXPECT_EQ(load.reason, wholeIo.AbortReason());
      EXPECT_TRUE(shrink.Complete());
      ASSERT_EQ(streamed.size(), 1u);
      // Compares the pixels in memory, because the jobs below write no file for a cut source.
      EXPECT_EQ(test::PictureBytes(*streamed[0]), test::PictureBytes(wholeShrunk));

      const JobReport a = RunResizeJob(cut, rules, settings, WriteTo(scratch / "a.jpg"));
      const JobReport b = RunResizeJob(cut, rules, settings, WriteTo(scratch / "b.jpg"), LoadForJob);
      EXPECT_FALSE(a.loaded);
      EXPECT_EQ(a.reason, b.reason);
      EXPECT_TRUE(a.outputs.empty());
      EXPECT_FALSE(fs::exists(scratch / "a.jpg"));
    }
  }
  SetEngineThreads(0);
}

// Neither file yields a JPEG: one has the extension but starts with a PNG signature, the other is
// never created. Trying to stream first must not change the error the user sees.
TEST(ShrinkWhileDecoding, AMissingOrForeignFileFailsAsTheWholePictureJobDoes) {
  const Scratch scratch;
  const std::string foreign = scratch / "png-inside.jpg";
  std::ofstream(foreign, std::ios::binary) << "\x89PNG\r\n\x1a\n not a JPEG at all";
  ResizeJobSettings settings;
  settings.filter = rfLanczos3;
  for (const std::string& path : {foreign, scratch / "missing.jpg"}) {
    const JobReport a = RunResizeJob(path, {Sides("10", "10")}, settings, WriteTo(scratch / "a.jpg"));
    const JobReport b = RunResizeJob(path, {Sides("10", "10")}, settings, WriteTo(scratch / "b.jpg"), LoadForJob);
    EXPECT_FALSE(a.loaded) << path;
    // Compares the two reasons with each other, not with a fixed wording; the next check rules out
    // that both are merely empty.
    EXPECT_EQ(a.reason, b.reason) << path;
    EXPECT_FALSE(a.reason.empty()) << path;
  }
}

}  // namespace
}  // namespace vorn::cli
