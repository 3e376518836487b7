// Every BMP, JPEG, PNG and PNM file of the shared test data, from every
// suite: no load raises or crashes; a decoded file has a sensible buffer and
// the size ImageMagick reports for it; files the suites call broken abort.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "operations/io/image_io.h"
#include "operations/io/io_test_images.h"

namespace vorn {
namespace {

namespace fs = std::filesystem;
using test::TestData;

const std::set<std::string> kOurExtensions = {".bmp", ".dib", ".rle", ".png", ".jpg", ".jpeg",
                                              ".jpe", ".pxm", ".ppm", ".pgm", ".pbm"};

// Returns the extension with its dot, so "A.JPG" gives ".jpg" and a name without an extension
// gives an empty string, which matches no entry of kOurExtensions. The cast to unsigned char is
// needed because std::tolower is undefined for negative char values, which bytes outside ASCII can
// have.
std::string LowerExtension(const fs::path& path) {
  std::string extension = path.extension().string();
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

std::vector<fs::path> OurFiles() {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(TestData(""))) {
    if (entry.is_regular_file() && kOurExtensions.contains(LowerExtension(entry.path()))) files.push_back(entry.path());
  }
  return files;
}

struct ReportedSize {
  int width = 0;
  int height = 0;
};

// identify-im6.tsv of every suite: path -> size, for the files it read.
std::map<fs::path, ReportedSize> ImageMagickSizes() {
  std::map<fs::path, ReportedSize> sizes;
  for (const auto& entry : fs::recursive_directory_iterator(TestData(""))) {
    // Reports may sit at any depth, so the whole tree is walked and picked by file name alone.
    if (entry.path().filename() != "identify-im6.tsv") continue;
    std::ifstream in(entry.path());
    std::string line;
    // The first line is read and dropped, so each report must begin with a heading row.
    std::getline(in, line);
    while (std::getline(in, line)) {
      const std::vector<std::string> cells = test::SplitTabs(line);
      // The length test must come first: it makes the indexes up to cells[4] valid for short or
      // empty rows.
      if (cells.size() < 5 || cells[1] != "ok") continue;
      // Names in a report are relative to its own folder. Joining them to that folder gives the
      // same spelling as the paths from OurFiles, since both walks start at TestData(""), and the
      // lookup by path depends on that.
      sizes[entry.path().parent_path() / cells[0]] = {std::atoi(cells[3].c_str()), std::atoi(cells[4].c_str())};
    }
  }
  return sizes;
}

TEST(TestDataSweep, EveryFileLoadsOrAbortsAndDecodedSizesAgree) {
  const auto sizes = ImageMagickSizes();
  const auto files = OurFiles();
  // An empty or partly fetched data folder would otherwise let the loop below pass without testing
  // much.
  ASSERT_GT(files.size(), 700u);
  int decoded = 0;
  int compared = 0;
  for (const fs::path& path : files) {
    TIEBitmap image;
    TImageIO io(&image);
    EXPECT_NO_THROW(io.LoadFromFile(path)) << path;
    // An abort is an accepted outcome here; only an exception or a bad decoded picture fails. The
    // floor on decoded at the end catches a reader that starts refusing too much.
    if (io.Aborted()) continue;
    ++decoded;
    EXPECT_GT(image.Width(), 0) << path;
    EXPECT_TRUE(image.Kind() == ieRGB24 || image.Kind() == ieBW1) << path;
    const auto reported = sizes.find(path);
    // Files that no report lists as read still had their buffer checked above; only the size
    // comparison is skipped.
    if (reported == sizes.end()) continue;
    ++compared;
    EXPECT_EQ(image.Width(), reported->second.width) << path;
    EXPECT_EQ(image.Height(), reported->second.height) << path;
  }
  EXPECT_GT(decoded, 550);
  EXPECT_GT(compared, 500);
}

TEST(TestDataSweep, FilesTheSuitesCallBrokenAbort) {
  std::vector<fs::path> broken;
  for (const char* folder : {"gdk-pixbuf-tests/test-images/fail", "image-rs/bad/bmp"}) {
    for (const auto& entry : fs::directory_iterator(TestData(folder))) {
      // This walk is not recursive, and files in other formats in these folders are passed over.
      if (kOurExtensions.contains(LowerExtension(entry.path()))) broken.push_back(entry.path());
    }
  }
  for (const char* file :
       {"pillow/broken.png", "pillow/negative_size.ppm", "pillow/l2rgb_read.bmp", "pillow/truncated_jpeg.jpg",
        "pillow/broken_data_stream.png", "openjpeg-data/input/nonregression/issue843.ppm",
        "libjpeg-turbo-testimages/monkey12.jpg", "gdk-pixbuf-tests/bug775218.jpg", "gdk-pixbuf-tests/issue205.jpg",
        "gdk-pixbuf-tests/cve-2015-4491.bmp", "gdk-pixbuf-tests/premature-end.jpg"}) {
    broken.push_back(TestData(file));
  }
  ASSERT_GT(broken.size(), 30u);
  for (const fs::path& path : broken) {
    TIEBitmap image;
    TImageIO io(&image);
    EXPECT_NO_THROW(io.LoadFromFile(path)) << path;
    EXPECT_TRUE(io.Aborted()) << path;
  }
}

TEST(TestDataSweep, TheSamePictureDecodesEqualInEveryLosslessFormat) {
  // The first file of a group is the reference for the rest. The last group holds two JPEG files,
  // which must still decode to identical pixels.
  const std::vector<std::vector<const char*>> groups = {
      {"sdl2-image-tests/sample.pnm", "sdl2-image-tests/sample.bmp", "sdl2-image-tests/sample.png"},
      {"pillow/hopper.bmp", "pillow/hopper.png", "pillow/hopper_8bit.ppm", "pillow/hopper_8bit_plain.ppm"},
      {"libjpeg-turbo-testimages/testimgari.jpg", "libjpeg-turbo-testimages/testimgint.jpg"},
  };
  // ".pnm" is not among the extensions the program reads: load it as ".pxm".
  test::TempFolder folder;
  const auto readable = [&](const char* file) {
    // Extensions in the set are loaded in place. Otherwise the file is copied under its stem, so
    // sample.pnm becomes sample.pxm in the temporary folder; two such files with the same stem
    // would overwrite each other.
    if (kOurExtensions.contains(LowerExtension(file))) return TestData(file);
    const std::string copy = folder.File(fs::path(file).stem().string() + ".pxm");
    fs::copy_file(TestData(file), copy, fs::copy_options::overwrite_existing);
    return copy;
  };
  for (const auto& group : groups) {
    TIEBitmap first;
    TImageIO firstIo(&first);
    firstIo.LoadFromFile(readable(group[0]));
    ASSERT_FALSE(firstIo.Aborted()) << group[0];
    for (std::size_t i = 1; i < group.size(); ++i) {
      TIEBitmap other;
      TImageIO io(&other);
      io.LoadFromFile(readable(group[i]));
      ASSERT_FALSE(io.Aborted()) << group[i];
      // Both sides go through DropAlpha before the comparison, so the formats are held to equal
      // colours and not to equal alpha.
      other.DropAlpha();
      first.DropAlpha();
      std::string where;
      EXPECT_TRUE(test::SamePixels(first, other, &where)) << group[0] << " vs " << group[i] << ": " << where;
    }
  }
}

}  // namespace
}  // namespace vorn
