// The load-then-save sequences the program relies on: the parameters of a
// load decide the next save through the same TImageIO.
#include <gtest/gtest.h>

#include <string>

#include "operations/io/image_io.h"
#include "operations/io/io_test_images.h"

namespace vorn {
namespace {

using test::ReadBytes;
using test::TempFolder;
using test::TestData;

int BmpHeaderSize(const std::string& path) { return ReadBytes(path)[14]; }
int BmpBitCount(const std::string& path) {
  const auto bytes = ReadBytes(path);
  return bytes[14] == 12 ? bytes[24] : bytes[28];
}

TEST(WorkedExamples, SnapshotDepthFollowsTheFileTheDocumentCameFrom) {
  struct Case {
    const char* source;
    int snapshotBits;
  };
  const Case cases[] = {
      {"pillow/hopper_gray.jpg", 8},  // grey file: samples per pixel 1
      {"pillow/hopper_1bit.pbm", 1},  // bilevel file: bits per sample 1
      {"pillow/hopper.jpg", 24},
      {"pngsuite/png/basn6a08.png", 32},  // alpha channel
  };
  TempFolder folder;
  for (const auto& c : cases) {
    TIEBitmap document;
    TImageIO io(&document);
    io.LoadFromFile(TestData(c.source));
    ASSERT_FALSE(io.Aborted()) << c.source;
    // Edits leave a 24-bit buffer whatever the file was.
    if (document.Kind() != ieRGB24) document.ConvertTo(ieRGB24);
    const std::string snapshot = folder.File("0.bmp");
    io.SaveToFile(snapshot);
    ASSERT_FALSE(io.Aborted()) << c.source;
    EXPECT_EQ(BmpBitCount(snapshot), c.snapshotBits) << c.source;
  }
}

TEST(WorkedExamples, ManyColoursAtOneBitUseTheBufferConversion) {
  TempFolder folder;
  TIEBitmap source;
  test::MakeCodedRGB(source, 30, 20);
  TIEBitmap expected;
  expected.Assign(source);
  expected.ConvertTo(ieBW1);
  for (const char* name : {"b.bmp", "b.png", "b.pxm"}) {
    TImageIO io(&source);
    io.Params().BitsPerSample = 1;
    io.SaveToFile(folder.File(name));
    TIEBitmap loaded;
    TImageIO reader(&loaded);
    reader.LoadFromFile(folder.File(name));
    std::string where;
    EXPECT_TRUE(test::SamePixels(expected, loaded, &where)) << name << ": " << where;
    EXPECT_EQ(reader.Params().BitsPerSample, 1) << name;
    EXPECT_EQ(reader.Params().SamplesPerPixel, 1) << name;
  }
}

TEST(WorkedExamples, HeaderVersionComesFromTheParametersNotTheDialog) {
  TempFolder folder;
  TIEBitmap document;
  TImageIO io(&document);
  // The save dialog's "OS/2 Bitmap" filter only sets the extension; the
  // parameters of the last load (a PNG) keep the Windows header.
  io.LoadFromFile(TestData("pngsuite/png/basn2c08.png"));
  io.SaveToFile(folder.File("os2.bmp"));
  EXPECT_EQ(BmpHeaderSize(folder.File("os2.bmp")), 40);
  // A document that came from an OS/2 file is written back as one.
  io.LoadFromFile(TestData("bmpsuite/g/pal8os2.bmp"));
  io.SaveToFile(folder.File("again.bmp"));
  EXPECT_EQ(BmpHeaderSize(folder.File("again.bmp")), 12);
}

TEST(WorkedExamples, JpegSaveCarriesTheDpiOfWhateverWasLoaded) {
  struct Case {
    const char* source;  // empty: a parameters record no load touched
    int dpi;
  };
  const Case cases[] = {
      {"", 300}, {"pngsuite/png/basn2c08.png", 300}, {"bmpsuite/g/pal8.bmp", 72}, {"pillow/hopper.png", 96}};
  TempFolder folder;
  for (const auto& c : cases) {
    TIEBitmap document;
    TImageIO io(&document);
    if (*c.source != '\0') {
      io.LoadFromFile(TestData(c.source));
    } else {
      test::MakeCodedRGB(document, 16, 16);
    }
    const std::string path = folder.File("out.jpg");
    io.SaveToFile(path);
    TIEBitmap loaded;
    TImageIO reader(&loaded);
    reader.LoadFromFile(path);
    EXPECT_EQ(reader.Params().DpiX, c.dpi) << c.source;
    EXPECT_EQ(reader.Params().DpiY, c.dpi) << c.source;
    EXPECT_EQ(reader.Params().JPEG_Quality, 80);
  }
}

TEST(WorkedExamples, SavingADocumentFromAReadOnlyFormatWritesNothing) {
  TempFolder folder;
  TIEBitmap document;
  test::MakeCodedRGB(document, 4, 4);
  TImageIO io(&document);
  for (const char* name : {"drawing.wmf", "drawing.emf", "photo.crw", "clip.avi", "pointer.cur"}) {
    io.SaveToFile(folder.File(name));
    EXPECT_TRUE(io.Aborted()) << name;
  }
  EXPECT_TRUE(folder.Entries().empty());
}

}  // namespace
}  // namespace vorn
