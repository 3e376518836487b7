/*
 * Tests reading and writing of Targa files through the image loader. The reading tests build
 * tables of file and reference pairs and hand them to one shared helper, which loads each file and
 * compares it with a PNG. The writing tests save generated pictures into a temporary folder, load
 * them back, and compare both the pixels and the raw header bytes, so a reader and writer that
 * share the same mistake are still caught by the header checks. The last tests feed damaged or
 * oversized files and look at whether the load aborts. Paths in the tables are relative to the
 * test data root.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "operations/io/own_codec_test_util.h"

namespace vorn {
namespace {

using test::DifferenceFromImage;
using test::DifferenceFromPng;
using test::Load;
using test::MakeGreyRGB;
using test::ReadBytes;
using test::TempFolder;
using test::TestData;
using test::WriteBytes;

// One file to load and the PNG it must match. Leaving out the tolerance gives 0, an exact match;
// several files may name the same reference.
struct ReferenceCase {
  std::string file;
  std::string reference;
  int tolerance = 0;
};

// The comparison returns a text describing the first problem, and an empty text means a match. A
// fatal assertion leaves only this helper, so an aborted load skips the remaining cases of the
// table. Grey and palette files are expected as ieRGB24 too.
void ExpectMatchesReferences(const std::vector<ReferenceCase>& cases) {
  for (const auto& c : cases) {
    auto loaded = Load(TestData(c.file));
    ASSERT_FALSE(loaded->io.Aborted()) << c.file << ": " << loaded->io.AbortReason();
    EXPECT_EQ(loaded->bitmap.Kind(), ieRGB24) << c.file;
    EXPECT_EQ(DifferenceFromPng(loaded->bitmap, TestData(c.reference), c.tolerance), "") << c.file;
  }
}

TEST(TgaCodec, ConformanceSamplesMatchTheirReferences) {
  std::vector<ReferenceCase> cases;
  for (const char* name : {"utc16", "utc24", "utc32", "ctc24", "ucm8", "ccm8", "ubw8", "cbw8", "top_left", "top_right",
                           "bottom_left", "bottom_right", "cmap_offset"}) {
    const std::string base = std::string("truevision-tga-conformance/") + name;
    cases.push_back({base + ".tga", base + ".png"});
  }
  // These references widen 5-bit channels as v x 255 / 31 truncated; we
  // repeat the top bits as the other suites' references do, which is at
  // most 1 away.
  for (const char* name : {"b5-attrib", "b5-noattrib", "b5-cmap", "b5-unused-cmap"}) {
    const std::string base = std::string("truevision-tga-conformance/") + name;
    // For v = 4 the reference holds 4 x 255 / 31 = 32, while repeating the top bits gives 32 + 1 =
    // 33, hence the tolerance of 1.
    cases.push_back({base + ".tga", base + ".png", 1});
  }
  cases.push_back({"truevision-tga-conformance/libgd-extra/tga_read_rgb.tga",
                   "truevision-tga-conformance/libgd-extra/tga_read_rgb.png"});
  // The run-length file shares the PNG of the raw one above, so both packings must give the same
  // picture.
  cases.push_back({"truevision-tga-conformance/libgd-extra/tga_read_rgb_rle.tga",
                   "truevision-tga-conformance/libgd-extra/tga_read_rgb.png"});
  ExpectMatchesReferences(cases);
}

TEST(TgaCodec, EveryModeOriginAndCompressionMatchesItsReference) {
  std::vector<ReferenceCase> cases;
  // The three loops give 5 x 2 x 2 = 20 files but only five references: origin and packing must
  // not change the picture. For example, 200x32_rgb_bl_rle.tga and 200x32_rgb_tl_raw.tga are both
  // compared with 200x32_rgb.png.
  for (const char* mode : {"l", "la", "p", "rgb", "rgba"}) {
    for (const char* origin : {"bl", "tl"}) {
      for (const char* packing : {"raw", "rle"}) {
        const std::string dir = "pillow/tga/common/";
        cases.push_back(
            {dir + "200x32_" + mode + "_" + origin + "_" + packing + ".tga", dir + "200x32_" + mode + ".png"});
      }
    }
  }
  // One-pixel pictures check the smallest size, where a row is a single packet and both origins
  // mean the same thing.
  for (const char* name : {"1x1_l_bl_raw", "1x1_l_bl_rle", "1x1_l_tl_raw", "1x1_l_tl_rle"}) {
    cases.push_back({std::string("pillow/tga/common/") + name + ".tga", "pillow/tga/common/1x1_l.png"});
  }
  cases.push_back({"pillow/200x32_p_bl_raw_origin.tga", "pillow/tga/common/200x32_p.png"});
  cases.push_back({"pillow/p_16.tga", "pillow/p_16.png"});
  cases.push_back({"pillow/cross_scan_line.tga", "pillow/cross_scan_line.png"});
  ExpectMatchesReferences(cases);
}

TEST(TgaCodec, GtkLogoVariantsAndDamagedFilesMatchTheirReferences) {
  std::vector<ReferenceCase> cases;
  const std::string dir = "gdk-pixbuf-tests/test-images/reftests/";
  for (const auto& entry : std::filesystem::directory_iterator(TestData(dir + "tga"))) {
    const std::string name = entry.path().filename();
    // The references lie in the same folder, so only the .tga entries become cases. The reference
    // name keeps the full file name: x.tga pairs with x.tga.ref.png.
    if (entry.path().extension() == ".tga") cases.push_back({dir + "tga/" + name, dir + "tga/" + name + ".ref.png"});
  }
  // The count is exact, so a file added to or removed from that folder needs a change here. It
  // also stops an empty folder from passing.
  ASSERT_EQ(cases.size(), 44u);
  for (const char* name : {"colormap-too-small.tga", "rle-too-many-pixels.tga", "rle-too-many-pixels-2.tga"}) {
    cases.push_back({dir + name, dir + name + std::string(".ref.png")});
  }
  ExpectMatchesReferences(cases);
}

TEST(TgaCodec, TargaFilesShowTheSamePictureAsTheirPortableMapTwins) {
  TempFolder folder;
  const std::pair<std::string, std::string> pairs[] = {
      {"commons-imaging/tga/1/Oregon Scientific DS6639 - DSC_0307 - small.tga",
       "commons-imaging/pbm/1/Oregon Scientific DS6639 - DSC_0307 - small.ppm"},
      {"sdl2-image-tests/sample.tga", "sdl2-image-tests/sample.pnm"},
  };
  // The portable map twin is the reference here instead of a PNG, with no tolerance.
  for (const auto& [tga, pnm] : pairs) {
    auto loaded = Load(TestData(tga));
    ASSERT_FALSE(loaded->io.Aborted()) << tga << ": " << loaded->io.AbortReason();
    EXPECT_EQ(test::DifferenceFromPortableMap(loaded->bitmap, folder, TestData(pnm)), "") << tga;
    EXPECT_EQ(loaded->io.Params().DpiX, 300);
    EXPECT_EQ(loaded->io.Params().FileType, IOFileType::ioTGA);
  }
}

TEST(TgaCodec, LoadFillsDepthCompressionAndImageId) {
  // The columns after the file are what the parameters must hold after loading. utc16 reports 5
  // bits per sample because its 16-bit pixels give each colour five bits, and the grey files
  // report one sample although ExpectMatchesReferences sees them as ieRGB24 bitmaps.
  struct Case {
    const char* file;
    int bitsPerSample;
    int samplesPerPixel;
    bool compressed;
    const char* id;
  };
  const Case cases[] = {
      {"pillow/tga_id_field.tga", 8, 3, false, "foobar"},
      {"truevision-tga-conformance/ubw8.tga", 8, 1, false, "Truevision(R) Sample Image"},
      {"truevision-tga-conformance/ccm8.tga", 8, 1, true, "Truevision(R) Sample Image"},
      {"truevision-tga-conformance/utc16.tga", 5, 3, false, "Truevision(R) Sample Image"},
      {"truevision-tga-conformance/ctc24.tga", 8, 3, true, "Truevision(R) Sample Image"},
  };
  for (const Case& c : cases) {
    auto loaded = Load(TestData(c.file));
    ASSERT_FALSE(loaded->io.Aborted()) << c.file;
    const TIOParamsVals& params = loaded->io.Params();
    EXPECT_EQ(params.BitsPerSample, c.bitsPerSample) << c.file;
    EXPECT_EQ(params.SamplesPerPixel, c.samplesPerPixel) << c.file;
    EXPECT_EQ(params.TGA_Compressed, c.compressed) << c.file;
    EXPECT_EQ(params.TGA_Descriptor, c.id) << c.file;
  }
}

// The fields up to compressed, together with bitsPerSample, are what the writer is asked for;
// imageType and pixelBits are what the file must then contain. In the Targa format types 2 and 3
// are raw colour and raw grey, and adding 8 gives their run-length forms, 10 and 11.
struct RoundTripCase {
  const char* name;
  void (*make)(TIEBitmap&, int, int);
  int samplesPerPixel;
  bool compressed;
  int imageType;  // as written in the header
  int pixelBits;
  int bitsPerSample = 8;
};

// Long flat stretches between coded pixels: runs and raw packets both
// longer than one packet holds.
void MakeStripedRGB(TIEBitmap& image, int width, int height) {
  test::AllocateOnHeap(image, width, height, ieRGB24);
  test::PaintRGB(image, [](int x, int y) {
    // The integer division cuts a row into blocks of 150 pixels, and adding y swaps the two kinds
    // on each row. With width 400, row 0 is flat for x 0 to 149, coded for 150 to 299 and flat
    // again to 399. A packet holds at most 128 pixels, so each full block needs more than one.
    return (x / 150 + y) % 2 == 0 ? RgbTriple{9, 8, 7} : test::CodedColour(x, y);
  });
}

TEST(TgaCodec, RoundTripsKeepPixelsAndAlphaExactly) {
  // The last three rows ask for something that does not fit the picture. Coloured pixels stay
  // 24-bit even when one sample or one bit is requested, because the round trip must be exact, and
  // a bilevel picture is written as 8-bit grey although three samples are requested. Grey pictures
  // become grey files when one sample is asked for.
  const RoundTripCase cases[] = {
      {"rgb raw", test::MakeCodedRGB, 3, false, 2, 24},
      {"rgb rle", MakeStripedRGB, 3, true, 10, 24},
      {"rgba raw", test::MakeCodedRGBA, 3, false, 2, 32},
      {"rgba rle", test::MakeCodedRGBA, 3, true, 10, 32},
      {"grey raw", MakeGreyRGB, 1, false, 3, 8},
      {"grey rle", MakeGreyRGB, 1, true, 11, 8},
      {"colour, one sample", test::MakeCodedRGB, 1, true, 10, 24},
      {"bilevel", test::MakeChequerBW, 3, true, 11, 8},
      {"colour, one bit", test::MakeCodedRGB, 3, false, 2, 24, 1},
  };
  TempFolder folder;
  for (const auto& c : cases) {
    // Width 1 gives the shortest row, 129 is one pixel more than a packet can hold, and 400 needs
    // several packets per row.
    for (const int width : {1, 129, 400}) {
      TIEBitmap source;
      c.make(source, width, 3);
      TIOParamsVals params;
      params.SamplesPerPixel = c.samplesPerPixel;
      params.BitsPerSample = c.bitsPerSample;
      params.TGA_Compressed = c.compressed;
      params.TGA_Descriptor = "round trip";
      const std::string path = folder.File("r.tga");
      auto loaded = test::SaveAndLoad(source, path, params);
      // The comparison is with the source bitmap and not with a stored file, so any loss in either
      // direction shows.
      EXPECT_EQ(DifferenceFromImage(loaded->bitmap, source), "") << c.name << ", width " << width;
      EXPECT_EQ(loaded->bitmap.HasAlpha(), source.HasAlpha()) << c.name;
      EXPECT_EQ(loaded->io.Params().TGA_Descriptor, "round trip") << c.name;
      const std::vector<std::uint8_t> bytes = ReadBytes(path);
      // Byte 2 of a Targa header is the image type and byte 16 the bits per pixel. Reading them
      // from the file checks the writer independently of the loader.
      EXPECT_EQ(bytes[2], c.imageType) << c.name;
      EXPECT_EQ(bytes[16], c.pixelBits) << c.name;
    }
  }
}

// The exact size, 18 + 1200 = 1218 bytes against 90018 uncompressed, also fixes the layout.
// Packets end with each row: running on across rows would need only 235 packets for the 30000
// pixels instead of 300. Nothing may follow the pixel data either, so adding an image id or a
// footer by default breaks this test.
TEST(TgaCodec, RunLengthCodingShrinksFlatPictures) {
  TempFolder folder;
  TIEBitmap flat;
  test::AllocateOnHeap(flat, 300, 100, ieRGB24);
  flat.Fill(0x00336699);
  TIOParamsVals params;
  params.TGA_Compressed = true;
  auto loaded = test::SaveAndLoad(flat, folder.File("f.tga"), params);
  EXPECT_EQ(DifferenceFromImage(loaded->bitmap, flat), "");
  // Three packets of 128, 128 and 44 pixels per row, 4 bytes each.
  EXPECT_EQ(ReadBytes(folder.File("f.tga")).size(), 18u + 100u * 3u * 4u);
}

TEST(TgaCodec, EveryTargaExtensionChoosesTheCodec) {
  TempFolder folder;
  TIEBitmap source;
  test::MakeCodedRGB(source, 5, 4);
  // The upper-case entry checks that the choice of codec ignores case. No parameters are passed,
  // so the extension alone must lead to Targa when saving.
  for (const char* extension : {".tga", ".targa", ".vda", ".icb", ".vst", ".win", ".TGA"}) {
    auto loaded = test::SaveAndLoad(source, folder.File(std::string("e") + extension));
    EXPECT_EQ(DifferenceFromImage(loaded->bitmap, source), "") << extension;
    EXPECT_EQ(loaded->io.Params().FileType, IOFileType::ioTGA) << extension;
  }
}

TEST(TgaCodec, BrokenFilesAbortAndHostileOnesNeverCrash) {
  const char* mustAbort[] = {
      "truevision-tga-conformance/libgd-extra/bug00247.tga",
      "truevision-tga-conformance/libgd-extra/bug00247a.tga",
      "truevision-tga-conformance/libgd-extra/colormap_bits_stack_oob.tga",
      "truevision-tga-conformance/libgd-extra/heap_overflow.tga",
      "truevision-tga-conformance/libgd-extra/heap_overflow_1.tga",
      "truevision-tga-conformance/libgd-extra/heap_overflow_2.tga",
      "gdk-pixbuf-tests/test-images/fail/DoS.tga",
      "gdk-pixbuf-tests/test-images/fail/androstanRezeptor.tga",
      "gdk-pixbuf-tests/test-images/fail/colormap-image-without-colormap.tga",
      "gdk-pixbuf-tests/test-images/fail/empty-file.tga",
      "gdk-pixbuf-tests/test-images/fail/overflow.tga",
      "pillow/p_8.tga",
  };
  // Only the abort is required here; the reason text is not compared.
  for (const char* file : mustAbort) EXPECT_TRUE(Load(TestData(file))->io.Aborted()) << file;
  // These files may load or abort. What is limited is the size of the resulting bitmap, at most
  // 8224 x 32 = 263168 pixels, and the product is taken in 64 bits so that large dimensions cannot
  // overflow it.
  for (const auto& entry : std::filesystem::directory_iterator(TestData("image-rs/regression/tga"))) {
    auto loaded = Load(entry.path());
    EXPECT_LE(std::int64_t{loaded->bitmap.Width()} * loaded->bitmap.Height(), 8224 * 32) << entry.path();
  }
  // A last packet running past the picture: its extra pixels are ignored,
  // as for the damaged files with references above.
  for (const char* file : {"bug00248.tga", "bug00248a.tga"}) {
    auto loaded = Load(TestData(std::string("truevision-tga-conformance/libgd-extra/") + file));
    EXPECT_FALSE(loaded->io.Aborted()) << file << ": " << loaded->io.AbortReason();
    EXPECT_EQ(loaded->bitmap.Width(), 199) << file;
  }
  // These altered files are still expected to load, so a stricter header check that refuses them
  // would fail here.
  for (const char* file : {"valid.1.tga", "valid.2.tga"}) {
    auto loaded = Load(TestData(std::string("gdk-pixbuf-tests/test-images/randomly-modified/") + file));
    EXPECT_FALSE(loaded->io.Aborted()) << file << ": " << loaded->io.AbortReason();
  }
}

TEST(TgaCodec, APictureTooLargeForItsFileIsRefusedBeforeAllocating) {
  TempFolder folder;
  // 60000 x 60000 run-length coded true colour in a 20-byte file.
  std::vector<std::uint8_t> bytes = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x60, 0xEA, 0x60, 0xEA, 24, 0, 0xFF, 1};
  // Sizes are stored low byte first, so 0x60, 0xEA is 0xEA60 = 60000. At three bytes a pixel that
  // would be 10.8 billion bytes. After the 18-byte header come only a run packet's count byte,
  // 0xFF for 128 pixels, and one of its three colour bytes.
  WriteBytes(folder.File("bomb.tga"), bytes);
  // An empty text means that the file was refused as required.
  EXPECT_EQ(test::RefusalProblem(folder.File("bomb.tga")), "");
}

}  // namespace
}  // namespace vorn
