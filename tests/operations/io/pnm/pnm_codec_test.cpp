/*
 * Checks the reader and writer for the PBM, PGM and PPM family. Pictures are saved and reloaded to
 * show that nothing is lost, small files written by hand pin down the decoding rules with exact
 * values, and sample files in plain and binary form must decode alike. Broken headers must abort
 * the load and leave the bitmap that was there before untouched.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "operations/io/image_io.h"
#include "operations/io/io_test_images.h"

namespace vorn {
namespace {

using test::MakeCodedRGB;
using test::ReadBytes;
using test::SamePixels;
using test::TempFolder;
using test::TestData;
using test::WriteText;

// A file shorter than two bytes gives an empty string, so the comparison fails instead of reading
// past the end.
std::string Magic(const std::string& path) {
  const auto bytes = ReadBytes(path);
  return bytes.size() < 2 ? "" : std::string(bytes.begin(), bytes.begin() + 2);
}

struct RoundTripCase {
  const char* name;
  void (*make)(TIEBitmap&, int, int);
  int samplesPerPixelParam;
  const char* magic;
  int samplesPerPixelRead;
  int bitsPerSampleRead;
};

TEST(PnmCodec, RoundTripsKeepPixelsExactlyForEveryOutputType) {
  // The extensions ppm, pgm and pbm are paired with their own types, and g.pgm is P5 although its
  // parameter asks for 3 samples. With pxm the type follows the picture: P6 for colour, P5 for
  // grey at 1 sample, P4 for a bilevel buffer.
  const RoundTripCase cases[] = {
      {"c.ppm", MakeCodedRGB, 3, "P6", 3, 8},      {"g.pgm", test::MakeGrey, 3, "P5", 1, 8},
      {"b.pbm", test::MakeBilevel, 3, "P4", 1, 1}, {"c.pxm", MakeCodedRGB, 3, "P6", 3, 8},
      {"g.pxm", test::MakeGrey, 1, "P5", 1, 8},    {"b.pxm", test::MakeBilevel, 3, "P4", 1, 1},
  };
  TempFolder folder;
  for (const auto& c : cases) {
    // P4 packs eight pixels to a byte and pads each row. Widths 1 and 13 leave padding bits, while
    // 64 fills its 8 bytes exactly.
    for (const int width : {1, 13, 64}) {
      TIEBitmap source;
      c.make(source, width, 5);
      TImageIO writer(&source);
      writer.Params().SamplesPerPixel = c.samplesPerPixelParam;
      const std::string path = folder.File(c.name);
      writer.SaveToFile(path);
      ASSERT_FALSE(writer.Aborted()) << c.name;
      EXPECT_EQ(Magic(path), c.magic) << c.name;

      TIEBitmap loaded;
      TImageIO reader(&loaded);
      reader.LoadFromFile(path);
      ASSERT_FALSE(reader.Aborted()) << c.name << " " << reader.AbortReason();
      std::string where;
      EXPECT_TRUE(SamePixels(source, loaded, &where)) << c.name << " width " << width << ": " << where;
      EXPECT_EQ(reader.Params().SamplesPerPixel, c.samplesPerPixelRead) << c.name;
      EXPECT_EQ(reader.Params().BitsPerSample, c.bitsPerSampleRead) << c.name;
    }
  }
}

struct DecodeCase {
  std::string content;
  int width;
  int height;
  std::vector<int> redOrBits;  // red of each pixel, or 1 = white for bilevel
};

TEST(PnmCodec, DecodesAsciiAndBinaryVariantsWithScaling) {
  // In bitmaps a 1 in the file is black, so "101" decodes to 0, 1, 0, and the digits need no
  // spaces between them. With a maximum of 15, grey 7 becomes 7 * 255 / 15 = 119, and 16 is above
  // the maximum and is held at 255. The 16-bit samples are big-endian: 0x8000 becomes 128. That
  // string states its length, 17, because its last byte is zero and would otherwise end it. The
  // byte 0xa0 starts with the bits 1, 0, 1.
  const DecodeCase cases[] = {
      {"P1\n# comment\n3 2\n101\n0 1 0\n", 3, 2, {0, 1, 0, 1, 0, 1}},
      {"P1 2 1 01", 2, 1, {1, 0}},
      {"P2\n2 2\n15\n0 15\n# mid\n7 16\n", 2, 2, {0, 255, 119, 255}},
      {"P3 2 1 255 10 20 30 40 50 60", 2, 1, {10, 40}},
      {std::string("P5\n2 1\n65535\n\xff\xff\x80\x00", 17), 2, 1, {255, 128}},
      {"P4\n3 1\n\xa0", 3, 1, {0, 1, 0}},
  };
  TempFolder folder;
  for (const auto& c : cases) {
    const std::string path = folder.File("d.pxm");
    WriteText(path, c.content);
    TIEBitmap image;
    TImageIO io(&image);
    io.LoadFromFile(path);
    ASSERT_FALSE(io.Aborted()) << c.content << ": " << io.AbortReason();
    ASSERT_EQ(image.Width(), c.width);
    ASSERT_EQ(image.Height(), c.height);
    std::vector<int> have;
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        have.push_back(image.Kind() == ieBW1 ? test::Bit(image, x, y) : test::PixelRGB(image, x, y).r);
      }
    }
    EXPECT_EQ(have, c.redOrBits) << c.content;
  }
}

TEST(PnmCodec, PlainAndBinaryFilesOfTheSamePictureDecodeEqual) {
  const std::pair<const char*, const char*> pairs[] = {
      {"pillow/hopper_8bit.ppm", "pillow/hopper_8bit_plain.ppm"},
      {"pillow/hopper_8bit.pgm", "pillow/hopper_8bit_plain.pgm"},
      {"pillow/hopper_16bit.pgm", "pillow/hopper_16bit_plain.pgm"},
      {"pillow/hopper_1bit.pbm", "pillow/hopper_1bit_plain.pbm"},
  };
  for (const auto& [binary, plain] : pairs) {
    TIEBitmap a;
    TIEBitmap b;
    TImageIO ioA(&a);
    TImageIO ioB(&b);
    ioA.LoadFromFile(TestData(binary));
    ioB.LoadFromFile(TestData(plain));
    ASSERT_FALSE(ioA.Aborted()) << binary;
    ASSERT_FALSE(ioB.Aborted()) << plain;
    // SamePixels shows only that the two files agree with each other; the width ties them to the
    // real size of the sample.
    EXPECT_EQ(a.Width(), 128);
    std::string where;
    EXPECT_TRUE(SamePixels(a, b, &where)) << binary << ": " << where;
  }
}

TEST(PnmCodec, BrokenHeadersAbortWithoutTouchingTheBuffer) {
  // In order: an unsupported type, zero width, a maximum of 0, a maximum above 65535, a negative
  // width, a width beyond 32 bits, a size of 2.7 billion bytes backed by three, a header that
  // stops after the type, and an empty file.
  const char* contents[] = {
      "P7\n1 1\n255\n",
      "P6\n0 1\n255\n",
      "P6\n1 1\n0\nx",
      "P6\n1 1\n70000\nxx",
      "P6\n-1 1\n255\n",
      "P6\n99999999999 1\n255\n",
      "P6\n30000 30000\n255\nabc",
      "P6",
      "",
  };
  TempFolder folder;
  for (const char* content : contents) {
    const std::string path = folder.File("bad.ppm");
    WriteText(path, content);
    TIEBitmap image;
    // The bitmap starts with a known 2 x 2 picture, so that both a changed size and changed pixels
    // would be noticed after the failed load.
    MakeCodedRGB(image, 2, 2);
    TImageIO io(&image);
    io.LoadFromFile(path);
    EXPECT_TRUE(io.Aborted()) << content;
    EXPECT_EQ(image.Width(), 2) << content;
    EXPECT_EQ(test::PixelRGB(image, 1, 1), test::CodedColour(1, 1)) << content;
  }
  TIEBitmap image;
  TImageIO io(&image);
  io.LoadFromFile(TestData("pillow/negative_size.ppm"));
  EXPECT_TRUE(io.Aborted());
}

}  // namespace
}  // namespace vorn
