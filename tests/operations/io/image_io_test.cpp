/*
 * Tests image loading and saving through TImageIO: how a file name picks a codec, which parameters
 * a load resets, and what a refused or failed operation leaves in the bitmap and on disk. The
 * fixture ties one TImageIO to one TIEBitmap and records progress percentages, which
 * ExpectProgressEndsAt100 checks and then clears. Tests paint coordinate-coded colours and work in
 * a scratch folder, so expected pixels can be computed and leftover files show up in its listing.
 * The damaged-file test stands apart: it compares a cut file with the whole one, row by row.
 */
#include "operations/io/image_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "operations/io/codec_registry.h"
#include "operations/io/io_error.h"
#include "operations/io/io_test_util.h"

namespace vorn {
namespace {

using test::FileExists;
using test::MakeCodedRGB;
using test::ReadBytes;
using test::TempFolder;
using test::WriteText;

// A dot in a folder name does not count, so "/a.b/noext" has no extension, while a dot at the very
// end gives "." and not an empty string.
TEST(FormatChoice, ExtensionIsTheLastDotOfTheLastComponentLowerCased) {
  const std::pair<const char*, const char*> cases[] = {
      {"/a/b/photo.JPG", ".jpg"}, {"photo.Jpeg", ".jpeg"}, {"x.tar.PNG", ".png"},
      {"/a.b/noext", ""},         {"noext", ""},           {"/a/b/photo.jpeg2", ".jpeg2"},
      {"dir.d/file.PxM", ".pxm"}, {"trailing.", "."},
  };
  for (const auto& [name, extension] : cases) EXPECT_EQ(ExtensionOf(name), extension) << name;
}

// The whole extension has to match, not its beginning: ".ppm2" is not taken for ".ppm". The bare
// name "ppm" has no dot, hence no extension to look up.
TEST(FormatChoice, UpperCaseExtensionsFindTheirCodecAndNearMissesFindNone) {
  EXPECT_NE(FindReader("a.PPM"), nullptr);
  EXPECT_NE(FindWriter("a.Pgm"), nullptr);
  EXPECT_EQ(FindReader("a.ppm2"), nullptr);
  EXPECT_EQ(FindReader("a.jpeg2"), nullptr);
  EXPECT_EQ(FindWriter("ppm"), nullptr);
}

TEST(FormatChoice, RegistryLetALaterCodecTakeOverAnExtension) {
  IOCodecRegistry registry;
  registry.Add({IOFileType::ioBMP, {".bmp", ".dib"}, nullptr, nullptr});
  // Claims ".dib" a second time. Only that extension moves to the new entry; ".bmp" must stay with
  // the first one.
  registry.Add({IOFileType::ioTGA, {".dib"}, nullptr, nullptr});
  ASSERT_NE(registry.Find(".dib"), nullptr);
  EXPECT_EQ(registry.Find(".dib")->fileType, IOFileType::ioTGA);
  EXPECT_EQ(registry.Find(".bmp")->fileType, IOFileType::ioBMP);
  // The empty extension is what ExtensionOf gives for a name without a dot, so it must match no
  // codec.
  EXPECT_EQ(registry.Find(""), nullptr);
}

// Member order matters: io_ takes the address of image_, so image_ is declared first and destroyed
// last of the two. The progress callback captures this and appends to progress_, so it is set in
// the constructor body, when the members exist.
class ImageIOTest : public ::testing::Test {
 protected:
  ImageIOTest() : io_(&image_) {
    io_.OnProgress = [this](void* sender, int per) {
      EXPECT_EQ(sender, &io_);
      progress_.push_back(per);
    };
  }

  // Equal neighbours are allowed, a step back is not. The list is cleared at the end so that the
  // next operation in the same test is judged by its own reports.
  void ExpectProgressEndsAt100() {
    ASSERT_FALSE(progress_.empty());
    EXPECT_EQ(progress_.back(), 100);
    for (std::size_t i = 1; i < progress_.size(); ++i) EXPECT_LE(progress_[i - 1], progress_[i]);
    progress_.clear();
  }

  TempFolder folder_;
  TIEBitmap image_;
  TImageIO io_;
  std::vector<int> progress_;
};

TEST_F(ImageIOTest, FreshParametersHaveTheDocumentedDefaults) {
  const TIOParamsVals& p = io_.Params();
  EXPECT_EQ(p.DpiX, 300);
  EXPECT_EQ(p.DpiY, 300);
  EXPECT_EQ(p.BitsPerSample, 8);
  EXPECT_EQ(p.SamplesPerPixel, 3);
  EXPECT_EQ(p.JPEG_Quality, 80);
  EXPECT_EQ(p.JPEG_ColorSpace, IOJPEGColorSpace::ioJPEG_YCbCr);
  EXPECT_EQ(p.JPEG_DCTMethod, IOJPEGDCTMethod::ioJPEG_ISLOW);
  EXPECT_FALSE(p.JPEG_OptimalHuffman);
  EXPECT_EQ(p.JPEG_Smooth, 0);
  EXPECT_FALSE(p.JPEG_Progressive);
  EXPECT_EQ(p.BMP_Version, IOBMPVersion::ioBMP_BM3);
  EXPECT_FALSE(p.BMP_Compression);
  EXPECT_EQ(p.PNG_Compression, 5);
  EXPECT_EQ(p.PNG_Filter, IOPNGFilter::ioPNG_FILTER_NONE);
  EXPECT_FALSE(p.PNG_Interlaced);
  EXPECT_EQ(p.Background, (RgbTriple{0, 0, 0}));
  EXPECT_EQ(p.FileType, IOFileType::ioUnknown);
  EXPECT_TRUE(p.FileName.empty());
}

// Parameters fall into two groups: those describing the loaded file are reset or refilled, those
// steering a writer survive. The values set here all differ from the defaults, so a reset and a
// kept value can be told apart.
TEST_F(ImageIOTest, LoadResetsFileInformationAndKeepsWriterOptions) {
  MakeCodedRGB(image_, 4, 3);
  const std::string name = folder_.File("a.ppm");
  io_.SaveToFile(name);
  // A reference to the live parameters, so the checks after LoadFromFile see what the load did to
  // them.
  TIOParamsVals& p = io_.Params();
  p.JPEG_Quality = 55;
  p.JPEG_Smooth = 7;
  p.JPEG_OptimalHuffman = true;
  p.PNG_Compression = 9;
  p.DpiX = 72;
  p.JPEG_MarkerList.push_back({kMarkerCOM, {'h', 'i'}});
  p.EXIF.data = {1, 2, 3};
  p.IPTC.entries.push_back({2, 120, {'x'}});
  p.Comments.push_back("old");
  p.BMP_Version = IOBMPVersion::ioBMP_BMOS2V1;

  io_.LoadFromFile(name);
  EXPECT_FALSE(io_.Aborted());
  EXPECT_EQ(p.JPEG_Quality, 55);
  EXPECT_EQ(p.JPEG_Smooth, 7);
  EXPECT_TRUE(p.JPEG_OptimalHuffman);
  EXPECT_EQ(p.PNG_Compression, 9);
  EXPECT_EQ(p.DpiX, 300) << "a file without resolution loads as 300 DPI";
  EXPECT_TRUE(p.JPEG_MarkerList.empty());
  EXPECT_TRUE(p.EXIF.Empty());
  EXPECT_TRUE(p.IPTC.entries.empty());
  EXPECT_TRUE(p.Comments.empty());
  // BMP_Version belongs to the reset group and returns to its default, unlike PNG_Compression,
  // which stays at 9.
  EXPECT_EQ(p.BMP_Version, IOBMPVersion::ioBMP_BM3);
  EXPECT_EQ(p.FileName, name);
  EXPECT_EQ(p.FileType, IOFileType::ioPXM);
  EXPECT_EQ(p.Width, 4);
  EXPECT_EQ(p.Height, 3);
}

TEST_F(ImageIOTest, LoadWithoutReaderAbortsKeepsTheBufferAndResetsFileInformation) {
  MakeCodedRGB(image_, 5, 2);
  io_.Params().FileName = "earlier.jpg";
  io_.Params().JPEG_MarkerList.push_back({kMarkerCOM, {'c'}});
  io_.Params().JPEG_Quality = 42;
  for (const char* name : {"a.jpeg2", "a.mpg", "a.wmv", "noextension"}) {
    const std::string path = folder_.File(name);
    // The content is a complete 1x1 PPM picture. A reader chosen by content would accept it and
    // change the width to 1, so the checks below also prove that the extension decides.
    WriteText(path, "P6\n1 1\n255\nabc");
    io_.LoadFromFile(path);
    EXPECT_TRUE(io_.Aborted()) << name;
    EXPECT_EQ(image_.Width(), 5);
    // Pixel (4, 1) is the last one of the 5x2 picture.
    EXPECT_EQ(test::PixelRGB(image_, 4, 1), test::CodedColour(4, 1));
    EXPECT_TRUE(io_.Params().FileName.empty());
    EXPECT_TRUE(io_.Params().JPEG_MarkerList.empty());
    EXPECT_EQ(io_.Params().JPEG_Quality, 42);
    ExpectProgressEndsAt100();
  }
}

TEST_F(ImageIOTest, SaveWithoutWriterCreatesAndTruncatesNothing) {
  MakeCodedRGB(image_, 2, 2);
  const std::string existing = folder_.File("keep.jpeg2");
  WriteText(existing, "precious");
  io_.SaveToFile(existing);
  EXPECT_TRUE(io_.Aborted());
  // The 8 bytes are the text "precious", so the refused save did not truncate the file.
  EXPECT_EQ(ReadBytes(existing).size(), 8u);
  io_.SaveToFile(folder_.File("new.emf"));
  EXPECT_TRUE(io_.Aborted());
  EXPECT_EQ(folder_.Entries(), std::vector<std::string>{"keep.jpeg2"});
  // Both saves report into the same list without a clear in between, so the second one may not
  // start again below the first one's last value.
  ExpectProgressEndsAt100();
}

TEST_F(ImageIOTest, MissingFileRaisesTheOpenMessageAndLeavesTheBuffer) {
  MakeCodedRGB(image_, 3, 3);
  const std::string name = folder_.File("missing.ppm");
  try {
    io_.LoadFromFile(name);
    FAIL() << "no exception";
  } catch (const EIOFileError& error) {
    EXPECT_EQ(std::string(error.what()), "Cannot open file \"" + name + "\". No such file or directory");
    EXPECT_EQ(error.Kind(), EIOFileError::ErrorKind::Open);
  }
  EXPECT_EQ(image_.Width(), 3);
  EXPECT_EQ(test::PixelRGB(image_, 2, 2), test::CodedColour(2, 2));
}

// Covers two causes: a parent folder that does not exist, and a target name already taken by a
// folder.
TEST_F(ImageIOTest, UncreatableTargetsRaiseTheCreateMessage) {
  MakeCodedRGB(image_, 3, 3);
  const std::string inMissingFolder = folder_.File("nofolder/out.ppm");
  try {
    io_.SaveToFile(inMissingFolder);
    FAIL() << "no exception";
  } catch (const EIOFileError& error) {
    EXPECT_EQ(std::string(error.what()), "Cannot create file \"" + inMissingFolder + "\". No such file or directory");
  }
  std::filesystem::create_directory(folder_.File("dir.ppm"));
  EXPECT_THROW(io_.SaveToFile(folder_.File("dir.ppm")), EIOFileError);
  EXPECT_EQ(folder_.Entries(), std::vector<std::string>{"dir.ppm"}) << "no temporary file left behind";
}

// Replacing a file by renaming another over it needs write permission on the folder only, so mode
// 0444 would not stop that by itself. The refusal therefore has to be tested. Root bypasses the
// mode, hence the skip.
TEST_F(ImageIOTest, ReadOnlyTargetIsRefusedLikeAPlainCreate) {
  if (geteuid() == 0) GTEST_SKIP() << "root may write any file";
  MakeCodedRGB(image_, 3, 3);
  const std::string name = folder_.File("ro.ppm");
  WriteText(name, "old");
  chmod(name.c_str(), 0444);
  EXPECT_THROW(io_.SaveToFile(name), EIOFileError);
  EXPECT_EQ(ReadBytes(name).size(), 3u);
}

TEST_F(ImageIOTest, FailedEncoderLeavesTheOldFileWhole) {
  const std::string name = folder_.File("old.ppm");
  WriteText(name, "old content");
  // A picture of 0 by 0 pixels makes the encoder fail. That ends as an abort with a reason, not as
  // an exception.
  image_.Allocate(0, 0, ieRGB24);
  io_.SaveToFile(name);
  EXPECT_TRUE(io_.Aborted());
  EXPECT_FALSE(io_.AbortReason().empty());
  // The 11 bytes are "old content".
  EXPECT_EQ(ReadBytes(name).size(), 11u);
  EXPECT_EQ(folder_.Entries(), std::vector<std::string>{"old.ppm"});
  ExpectProgressEndsAt100();
}

TEST_F(ImageIOTest, SaveKeepsPermissionBitsAndFollowsLinks) {
  MakeCodedRGB(image_, 3, 2);
  const std::string name = folder_.File("shared.ppm");
  WriteText(name, "old");
  chmod(name.c_str(), 0640);
  const std::string link = folder_.File("link.ppm");
  std::filesystem::create_symlink(name, link);

  // Saving through the link must rewrite the file it points to. Replacing the link itself would
  // leave the old text in shared.ppm, which the size check below catches.
  io_.SaveToFile(link);
  EXPECT_FALSE(io_.Aborted());
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(test::FileMode(name), 0640);
  EXPECT_GT(ReadBytes(name).size(), 3u);

  // The process mask can only be read by setting it, so a dummy value goes in and the real one is
  // put back at once.
  const mode_t mask = umask(022);
  umask(mask);
  const std::string fresh = folder_.File("fresh.ppm");
  io_.SaveToFile(fresh);
  // A new file gets the mode of a plain create: with a mask of 022 that is 0644.
  EXPECT_EQ(test::FileMode(fresh), 0666 & ~static_cast<int>(mask));
}

TEST_F(ImageIOTest, ProgressRunsByRowsAndEndsAt100) {
  MakeCodedRGB(image_, 8, 50);
  const std::string name = folder_.File("p.ppm");
  io_.SaveToFile(name);
  // With 50 rows, more than ten reports rule out a codec that only announces its start and end.
  EXPECT_GT(progress_.size(), 10u);
  ExpectProgressEndsAt100();
  io_.LoadFromFile(name);
  EXPECT_GT(progress_.size(), 10u);
  ExpectProgressEndsAt100();
}

TEST_F(ImageIOTest, OnLoadedRunsAfterTheParametersAreFilled) {
  MakeCodedRGB(image_, 3, 2);
  const std::string name = folder_.File("a.ppm");
  io_.SaveToFile(name);
  std::string seen;
  io_.OnLoaded = [&] { seen = io_.Params().FileName; };
  io_.LoadFromFile(name);
  // The string starts empty, so equality proves both that the callback ran and that FileName was
  // already set.
  EXPECT_EQ(seen, name);
}

// A damaged file shows the rows decoded before the damage, exactly as a
// whole file gives them, and black below, padding included, whatever the
// buffer's memory held before.
TEST(DamagedFiles, ShowTheRowsDecodedThenBlackRowsWhateverTheMemoryHeld) {
  struct Case {
    const char* name;
    TIEPixelKind kind;
    bool interlaced;
  };
  const Case cases[] = {
      {"photo.jpg", ieRGB24, false},
      {"stored.png", ieRGB24, false},
      {"interlaced.png", ieRGB24, true},
      {"bilevel.png", ieBW1, false},
  };
  // 65 RGB pixels take 195 bytes, not a multiple of four; 65 one-bit pixels take eight bytes and
  // one bit of a ninth.
  constexpr int kWidth = 65;  // rows with padding in both kinds
  constexpr int kHeight = 160;
  TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TIEBitmap source;
    MakeCodedRGB(source, kWidth, kHeight);
    TImageIO writer(&source);
    if (c.kind == ieBW1) writer.Params().BitsPerSample = 1;
    writer.Params().PNG_Compression = 0;  // stored blocks: the cut falls mid-image
    writer.Params().PNG_Interlaced = c.interlaced;
    const std::string whole = folder.File(c.name);
    writer.SaveToFile(whole);
    ASSERT_FALSE(writer.Aborted()) << writer.AbortReason();
    TIEBitmap full;
    TImageIO fullReader(&full);
    fullReader.LoadFromFile(whole);
    ASSERT_FALSE(fullReader.Aborted()) << fullReader.AbortReason();

    auto bytes = ReadBytes(whole);
    // Keeps three fifths of the file, for example 600 of 1000 bytes, so the headers survive and
    // the picture data stop early.
    bytes.resize(bytes.size() * 3 / 5);
    const std::string cut = folder.File(std::string("cut-") + c.name);
    test::WriteBytes(cut, bytes);
    // The allocator hands the freed block of a same-sized buffer back:
    // what it held must not show through.
    ASSERT_EQ(full.Kind(), c.kind);
    TIEBitmap damaged;
    test::AllocateOnHeap(damaged, kWidth, kHeight, c.kind);
    // 0x5A is neither zero nor a likely decoded row, so memory that the reader fails to overwrite
    // breaks the comparison with black below.
    for (int y = 0; y < kHeight; ++y) std::memset(damaged.Row(y), 0x5A, static_cast<std::size_t>(damaged.RowLen()));
    TImageIO reader(&damaged);
    EXPECT_NO_THROW(reader.LoadFromFile(cut));
    EXPECT_TRUE(reader.Aborted());
    ASSERT_EQ(damaged.Width(), kWidth);
    ASSERT_EQ(damaged.Height(), kHeight);
    ASSERT_EQ(damaged.Kind(), c.kind);
    const auto rowLen = static_cast<std::size_t>(damaged.RowLen());
    const std::vector<std::uint8_t> black(rowLen, 0);
    // Counts the leading rows that equal the whole file's. From the first mismatch on, each row
    // must be entirely black, so a half-decoded row fails too.
    int decoded = 0;
    while (decoded < kHeight && std::memcmp(damaged.Row(decoded), full.Row(decoded), rowLen) == 0) ++decoded;
    // An interlaced row is complete only after several passes over the picture, so no minimum is
    // asked for there; the black-row rule still applies.
    if (!c.interlaced) {
      EXPECT_GT(decoded, 0) << "the rows before the cut are kept";
    }
    for (int y = decoded; y < kHeight; ++y) {
      ASSERT_EQ(std::memcmp(damaged.Row(y), black.data(), rowLen), 0) << "row " << y << " of " << decoded;
    }
  }
}

}  // namespace
}  // namespace vorn
