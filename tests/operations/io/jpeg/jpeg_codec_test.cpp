/*
 * Tests the JPEG codec through TImageIO, partly by parsing the written files itself, so that the
 * writer is not judged by its own reader alone. Segments splits a file's header into markers, and
 * FindSegment picks one whose payload bytes are then checked against the JPEG layout. Lossy pixels
 * are compared by mean difference within a tolerance, metadata byte for byte. Typical tests save
 * to a scratch folder and load with a second TImageIO; others call the marker and IPTC functions
 * directly, without a file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "operations/io/image_io.h"
#include "operations/io/io_test_util.h"
#include "operations/io/jpeg/jpeg_metadata.h"

namespace vorn {
namespace {

using test::MakeCodedRGB;
using test::ReadBytes;
using test::TempFolder;
using test::TestData;
using test::WriteBytes;

// The segments of a JPEG file up to the first scan: (marker, payload).
std::vector<IOMarker> Segments(const std::string& path) {
  const auto d = ReadBytes(path);
  std::vector<IOMarker> segments;
  // Skips the two bytes of the start-of-image marker, which has no length field.
  std::size_t i = 2;
  // Needs four readable bytes for marker and length, and stops at 0xDA, the start of scan.
  while (i + 4 <= d.size() && d[i] == 0xFF && d[i + 1] != 0xDA) {
    // The length is big-endian and counts its own two bytes but not the marker. For FF FE 00 03 63
    // it is 3: the payload is the single byte 63, and the next segment starts five bytes on.
    const std::size_t length = static_cast<std::size_t>(d[i + 2] << 8 | d[i + 3]);
    segments.push_back({d[i + 1], std::vector<std::uint8_t>(d.begin() + static_cast<std::ptrdiff_t>(i + 4),
                                                            d.begin() + static_cast<std::ptrdiff_t>(i + 2 + length))});
    i += 2 + length;
  }
  return segments;
}

// Returns the first match, or null. The pointer refers into the caller's vector, so that vector
// must outlive any use of the result.
const IOMarker* FindSegment(const std::vector<IOMarker>& segments, std::uint8_t code) {
  for (const auto& s : segments) {
    if (s.code == code) return &s;
  }
  return nullptr;
}

// The markers a save must carry over: everything but the JFIF header
// (rewritten with the current density) and APP14.
std::vector<IOMarker> CarriedMarkers(const std::vector<IOMarker>& list) {
  std::vector<IOMarker> carried;
  for (const auto& m : list) {
    if (!IsJfifMarker(m) && m.code != kMarkerAPP14) carried.push_back(m);
  }
  return carried;
}

// Neighbouring pixels differ by at most two levels per channel, so lossy coding changes them
// little. At the sizes used here, up to 64x128, no value wraps past 255, which would create a hard
// edge.
void MakeSmoothRGB(TIEBitmap& image, int width, int height) {
  test::AllocateOnHeap(image, width, height, ieRGB24);
  test::PaintRGB(image, [](int x, int y) {
    return RgbTriple{static_cast<std::uint8_t>(x * 2), static_cast<std::uint8_t>(y * 2),
                     static_cast<std::uint8_t>(x + y)};
  });
}

// Averages over all channel values and expects two 24-bit pictures of the same size. One channel
// off by 3 everywhere gives 1.0.
double MeanAbsoluteDifference(TIEBitmap& a, TIEBitmap& b) {
  double sum = 0;
  for (int y = 0; y < a.Height(); ++y) {
    const std::vector<std::uint8_t> rowA(a.Row(y), a.Row(y) + 3 * a.Width());
    const std::uint8_t* rowB = b.Row(y);
    for (int i = 0; i < 3 * a.Width(); ++i) sum += std::abs(rowA[static_cast<std::size_t>(i)] - rowB[i]);
  }
  return sum / (3.0 * a.Width() * a.Height());
}

// Dots per centimetre are multiplied by 2.54 and the fraction is dropped: 35 gives 88.9 and loads
// as 88, 2 gives 5.08 and loads as 5. Files that state no resolution get 300.
TEST(JpegCodec, JfifDensityGivesTheDpi) {
  struct Case {
    const char* file;
    int dpiX;
    int dpiY;
  };
  const Case cases[] = {
      {"gdk-pixbuf-tests/dpi.jpeg", 300, 600},
      {"pillow/hopper.jpg", 96, 96},
      {"gdk-pixbuf-tests/icc-profile.jpeg", 88, 88},  // 35 dots per cm
      {"pillow/jfif_unit_cm.jpg", 2, 5},              // 1 and 2 dots per cm
      {"pillow/iptc.jpg", 300, 300},                  // no JFIF header
      // Unit 0 with libjpeg's default 1:1: an aspect ratio, no resolution.
      {"libjpeg-turbo-testimages/testorig.jpg", 300, 300},
  };
  for (const auto& c : cases) {
    TIEBitmap image;
    TImageIO io(&image);
    io.LoadFromFile(TestData(c.file));
    ASSERT_FALSE(io.Aborted()) << c.file << ": " << io.AbortReason();
    EXPECT_EQ(io.Params().DpiX, c.dpiX) << c.file;
    EXPECT_EQ(io.Params().DpiY, c.dpiY) << c.file;
  }
}

// 118 times 2.54 is 299.72, which tells cutting off from rounding: a rounded result would be 300.
TEST(JpegCodec, DensityOf118DotsPerCentimetreLoadsAs299) {
  TempFolder folder;
  TIEBitmap image;
  MakeSmoothRGB(image, 16, 16);
  TImageIO io(&image);
  const std::string path = folder.File("cm.jpg");
  io.SaveToFile(path);
  auto bytes = ReadBytes(path);
  // The text starts at byte 6, after the start-of-image marker and the APP0 marker with its
  // length. This confirms the layout before the density bytes are patched by position.
  ASSERT_EQ(std::string(bytes.begin() + 6, bytes.begin() + 10), "JFIF");
  // Byte 13 is the density unit; bytes 14 to 17 are the horizontal and vertical density, high byte
  // first.
  bytes[13] = 2;  // dots per centimetre
  bytes[14] = 0;
  bytes[15] = 118;
  bytes[16] = 0;
  bytes[17] = 118;
  WriteBytes(path, bytes);
  io.LoadFromFile(path);
  EXPECT_EQ(io.Params().DpiX, 299);
  EXPECT_EQ(io.Params().DpiY, 299);
}

TEST(JpegCodec, SaveWritesBaselineQuality80AndTheDpiInInches) {
  TempFolder folder;
  TIEBitmap image;
  TImageIO io(&image);
  // The source file supplies the 96 DPI expected below, but its quality must not replace the
  // default of 80.
  io.LoadFromFile(TestData("pillow/hopper.jpg"));  // written at another quality
  const std::string path = folder.File("q.jpg");
  io.SaveToFile(path);
  ASSERT_FALSE(io.Aborted()) << io.AbortReason();
  const auto segments = Segments(path);
  const IOMarker* dqt = FindSegment(segments, 0xDB);
  ASSERT_NE(dqt, nullptr);
  // Luminance table of the JPEG standard (zig-zag order 16, 11, 12, 14, 12)
  // scaled to quality 80: (q * 40 + 50) / 100.
  const std::vector<std::uint8_t> expected = {0, 6, 4, 5, 6, 5};
  // The leading 0 is the table's precision and number. Then 16 gives 690 / 100 = 6, 11 gives 490 /
  // 100 = 4, and 12 gives 530 / 100 = 5, each cut to a whole number.
  EXPECT_EQ(std::vector<std::uint8_t>(dqt->data.begin(), dqt->data.begin() + 6), expected);
  EXPECT_NE(FindSegment(segments, 0xC0), nullptr) << "baseline frame";
  const IOMarker* jfif = FindSegment(segments, kMarkerAPP0);
  ASSERT_NE(jfif, nullptr);
  // In the payload, "JFIF" with its zero byte and the two version bytes come first, so the unit is
  // at 7 and the horizontal density at 8 and 9.
  EXPECT_EQ(jfif->data[7], 1) << "dots per inch";
  EXPECT_EQ(jfif->data[8] << 8 | jfif->data[9], 96);

  // Each axis falls back on its own: 0 comes back as 300, while 1200 on the other axis is kept.
  io.Params().DpiX = 0;
  io.Params().DpiY = 1200;
  io.SaveToFile(path);
  TImageIO reader(&image);
  reader.LoadFromFile(path);
  EXPECT_EQ(reader.Params().DpiX, 300);
  EXPECT_EQ(reader.Params().DpiY, 1200);
}

TEST(JpegCodec, WriterOptionsReachTheFile) {
  TempFolder folder;
  TIEBitmap image;
  MakeSmoothRGB(image, 64, 40);
  TImageIO io(&image);
  io.Params().JPEG_Progressive = true;
  io.Params().JPEG_Quality = 50;
  const std::string path = folder.File("p.jpg");
  io.SaveToFile(path);
  const auto segments = Segments(path);
  EXPECT_NE(FindSegment(segments, 0xC2), nullptr) << "progressive frame";
  // Byte 0 names the table, so byte 1 is its first entry. Quality 50 scales by 100 percent and
  // leaves the 16 unchanged.
  EXPECT_EQ(FindSegment(segments, 0xDB)->data[1], 16) << "quality 50 keeps the standard table";
  TIEBitmap loaded;
  TImageIO reader(&loaded);
  reader.LoadFromFile(path);
  EXPECT_TRUE(reader.Params().JPEG_Progressive);
  EXPECT_LT(MeanAbsoluteDifference(image, loaded), 3.0);

  io.Params().JPEG_Progressive = false;
  io.Params().JPEG_ColorSpace = IOJPEGColorSpace::ioJPEG_GRAYLEV;
  io.SaveToFile(path);
  const auto greySegments = Segments(path);
  const IOMarker* frame = FindSegment(greySegments, 0xC0);
  ASSERT_NE(frame, nullptr);
  // A frame header holds one byte of precision and two each for height and width, so the component
  // count is byte 5.
  EXPECT_EQ(frame->data[5], 1) << "one component";
  // The same reader is used again, so its progressive, colour-space and sample values from the
  // previous file must be refreshed by this load.
  reader.LoadFromFile(path);
  EXPECT_EQ(reader.Params().JPEG_ColorSpace, IOJPEGColorSpace::ioJPEG_GRAYLEV);
  EXPECT_EQ(reader.Params().SamplesPerPixel, 1);
}

TEST(JpegCodec, MarkersAndExifComeBackByteForByte) {
  TempFolder folder;
  for (const char* file :
       {"pillow/jfif_unit_cm.jpg", "pillow/iptc.jpg", "pillow/exif-72dpi-int.jpg", "pillow/pil_sample_cmyk.jpg",
        "pillow/hopper.jpg", "gdk-pixbuf-tests/icc-profile.jpeg", "pillow/xmp_padded.jpg"}) {
    TIEBitmap image;
    TImageIO io(&image);
    io.LoadFromFile(TestData(file));
    ASSERT_FALSE(io.Aborted()) << file;
    // Copies, taken before the save, so the comparison does not depend on what saving does to the
    // live parameters.
    const std::vector<IOMarker> original = io.Params().JPEG_MarkerList;
    const IOExif exif = io.Params().EXIF;
    std::vector<IOMarker> inFile;
    for (const auto& s : Segments(TestData(file))) {
      // Keeps only comments and application markers; tables and frame headers are not part of the
      // marker list.
      if (s.code == kMarkerCOM || (s.code >= kMarkerAPP0 && s.code <= kMarkerAPP15)) inFile.push_back(s);
    }
    EXPECT_EQ(original, inFile) << file << ": the list holds every COM and APPn marker in order";

    const std::string path = folder.File("m.jpg");
    io.SaveToFile(path);
    ASSERT_FALSE(io.Aborted()) << file << ": " << io.AbortReason();
    TIEBitmap again;
    TImageIO reader(&again);
    reader.LoadFromFile(path);
    EXPECT_EQ(CarriedMarkers(reader.Params().JPEG_MarkerList), CarriedMarkers(original)) << file;
    EXPECT_EQ(reader.Params().EXIF, exif) << file;
    const auto space = io.Params().JPEG_ColorSpace;
    const bool fourChannels = space == IOJPEGColorSpace::ioJPEG_CMYK || space == IOJPEGColorSpace::ioJPEG_YCbCrK;
    // The temporary vector lasts until the end of this expression, which is enough because the
    // pointer is only compared with null.
    EXPECT_EQ(FindSegment(Segments(path), kMarkerAPP14) != nullptr, fourChannels)
        << file << ": only the encoder's own Adobe marker, for CMYK and YCCK";
  }
}

TEST(JpegCodec, RecordsAreReadFromTheirMarkers) {
  TIEBitmap image;
  TImageIO io(&image);
  io.LoadFromFile(TestData("pillow/hopper.jpg"));
  ASSERT_EQ(io.Params().Comments.size(), 1u);
  // A search limited to position 0 acts as a starts-with test.
  EXPECT_EQ(io.Params().Comments[0].rfind("File written", 0), 0u);
  io.LoadFromFile(TestData("gdk-pixbuf-tests/icc-profile.jpeg"));
  ASSERT_GT(io.Params().ICCProfile.size(), 128u);
  // An ICC header is 128 bytes long and carries the signature "acsp" at offset 36, so finding it
  // there shows that the profile begins at its first byte, without marker framing.
  EXPECT_EQ(std::string(io.Params().ICCProfile.begin() + 36, io.Params().ICCProfile.begin() + 40), "acsp");
  io.LoadFromFile(TestData("pillow/iptc.jpg"));
  EXPECT_FALSE(io.Params().IPTC.entries.empty());
  EXPECT_FALSE(io.Params().EXIF.Empty());
  // "II" is the TIFF byte-order mark, so the EXIF data begin at the TIFF header and not at the
  // marker's own prefix.
  EXPECT_EQ(std::string(io.Params().EXIF.data.begin(), io.Params().EXIF.data.begin() + 2), "II");
}

TEST(JpegCodec, ChangedExifAndIptcAreRewritten) {
  TempFolder folder;
  TIEBitmap image;
  MakeSmoothRGB(image, 8, 8);
  TImageIO io(&image);
  TIOParamsVals& p = io.Params();
  p.JPEG_MarkerList = {{kMarkerCOM, {'c'}}};
  // The smallest useful TIFF block: big-endian mark, the number 42, the offset 8 of the first
  // directory, and a directory with no entries.
  p.EXIF.data = {'M', 'M', 0, 42, 0, 0, 0, 8, 0, 0};
  // 40000 bytes exceed 32767, the limit of the plain IPTC length field, so the extended form is
  // needed. The value still fits into one JPEG segment.
  p.IPTC.entries = {{2, 120, {'h', 'i'}}, {2, 25, std::vector<std::uint8_t>(40000, 'k')}};
  p.IPTC.changed = true;
  const std::string path = folder.File("e.jpg");
  io.SaveToFile(path);
  ASSERT_FALSE(io.Aborted()) << io.AbortReason();

  TIEBitmap loaded;
  TImageIO reader(&loaded);
  reader.LoadFromFile(path);
  const auto& list = reader.Params().JPEG_MarkerList;
  // Two markers were not in the list given to the writer's parameters at first: the JFIF header,
  // and the Photoshop marker made for the IPTC entries.
  ASSERT_EQ(list.size(), 4u);
  EXPECT_TRUE(IsJfifMarker(list[0]));
  EXPECT_TRUE(IsExifMarker(list[1])) << "EXIF goes after the leading APP0 markers";
  EXPECT_EQ(list[2].code, kMarkerCOM);
  EXPECT_TRUE(IsPhotoshopMarker(list[3]));
  EXPECT_EQ(reader.Params().EXIF.data, p.EXIF.data);
  EXPECT_EQ(reader.Params().IPTC.entries, p.IPTC.entries);

  // An emptied record removes the marker that only held it.
  reader.Params().IPTC.entries.clear();
  // The flag matters as much as the empty list, since a record not marked as changed may keep its
  // old marker.
  reader.Params().IPTC.changed = true;
  reader.SaveToFile(path);
  TImageIO third(&loaded);
  third.LoadFromFile(path);
  EXPECT_EQ(third.Params().JPEG_MarkerList.size(), 3u);
  EXPECT_TRUE(third.Params().IPTC.entries.empty());
}

// Works on the parameters alone, with no file. The entry and the marker disagree on purpose: the
// marker holds no IPTC data, so it shows whether an update took place.
TEST(JpegCodec, UnchangedIptcKeepsItsMarkerAsItWas) {
  TIOParamsVals p;
  std::vector<std::uint8_t> payload = {'P', 'h', 'o', 't', 'o', 's', 'h', 'o', 'p', ' ', '3', '.', '0', 0};
  // A Photoshop resource: signature, number 0x03ED, an empty padded name, a size of 2 and two data
  // bytes.
  const std::vector<std::uint8_t> other = {'8', 'B', 'I', 'M', 0x03, 0xED, 0, 0, 0, 0, 0, 2, 7, 7};
  payload.insert(payload.end(), other.begin(), other.end());
  p.JPEG_MarkerList = {{kMarkerAPP13, payload}};
  p.IPTC.entries = {{2, 5, {'t'}}};
  UpdateMarkerList(p);
  EXPECT_EQ(p.JPEG_MarkerList[0].data, payload) << "not changed, list not empty: left alone";
  p.IPTC.changed = true;
  UpdateMarkerList(p);
  // Emptied so that the entry expected below can only come from the marker just written.
  p.IPTC.entries.clear();
  ReadMarkerRecords(p);
  EXPECT_EQ(p.IPTC.entries, (std::vector<IOIptcEntry>{{2, 5, {'t'}}}));
  const auto& data = p.JPEG_MarkerList[0].data;
  EXPECT_TRUE(std::search(data.begin(), data.end(), other.begin(), other.end()) != data.end())
      << "other Photoshop resources stay";
}

TEST(JpegCodec, DamagedIptcDataKeepsTheDatasetsBeforeTheDamage) {
  // The first dataset is whole: five header bytes and "ab". In the second, 0x80 0x04 announces a
  // four-byte length, which reads 65535 although only one byte follows.
  const std::vector<std::uint8_t> data = {0x1C, 2, 5, 0, 2, 'a', 'b', 0x1C, 2, 6, 0x80, 0x04, 0, 0, 0xFF, 0xFF, 'x'};
  const auto entries = ParseIptc(data.data(), data.size());
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].value, (std::vector<std::uint8_t>{'a', 'b'}));
  // Encoding the surviving entry gives back exactly its original 7 bytes.
  EXPECT_EQ(EncodeIptc(entries), std::vector<std::uint8_t>(data.begin(), data.begin() + 7));
}

TEST(JpegCodec, TruncatedFileLoadsItsFirstRowsAndAbortsWithoutRaising) {
  TempFolder folder;
  TIEBitmap source;
  MakeSmoothRGB(source, 64, 128);
  TImageIO writer(&source);
  const std::string whole = folder.File("whole.jpg");
  writer.SaveToFile(whole);
  TIEBitmap full;
  TImageIO fullReader(&full);
  fullReader.LoadFromFile(whole);
  ASSERT_FALSE(fullReader.Aborted());

  auto bytes = ReadBytes(whole);
  // The offset where the compressed data end, since the last two bytes are the end-of-image
  // marker.
  const std::size_t scanStart = ReadBytes(whole).size() - 2;  // before EOI
  std::size_t headers = 2;
  // Each segment takes its payload plus four bytes for marker and length, so the sum ends at the
  // start of scan. With headers of 600 bytes and data ending at 1600, the cut falls at 1100.
  for (const auto& s : Segments(whole)) headers += 4 + s.data.size();
  bytes.resize(headers + (scanStart - headers) / 2);  // half of the scan
  const std::string cut = folder.File("cut.jpg");
  WriteBytes(cut, bytes);
  TIEBitmap partial;
  TImageIO io(&partial);
  std::vector<int> progress;
  io.OnProgress = [&](void*, int per) { progress.push_back(per); };
  EXPECT_NO_THROW(io.LoadFromFile(cut));
  EXPECT_TRUE(io.Aborted());
  // The text comes from libjpeg's warning about a file that ends too early.
  EXPECT_NE(io.AbortReason().find("Premature end"), std::string::npos) << io.AbortReason();
  ASSERT_EQ(partial.Width(), 64);
  ASSERT_EQ(partial.Height(), 128);
  // The first 16 of 128 rows lie well before a cut at half the scan, so they must match the whole
  // file exactly. The last row lies well behind it and stays black.
  for (int y = 0; y < 16; ++y) EXPECT_EQ(test::PixelRGB(partial, 9, y), test::PixelRGB(full, 9, y)) << "row " << y;
  EXPECT_EQ(test::PixelRGB(partial, 9, 127), (RgbTriple{0, 0, 0}));
  EXPECT_EQ(progress.back(), 100);

  for (const char* file : {"pillow/truncated_jpeg.jpg", "gdk-pixbuf-tests/premature-end.jpg"}) {
    TIEBitmap image;
    TImageIO damaged(&image);
    EXPECT_NO_THROW(damaged.LoadFromFile(TestData(file)));
    EXPECT_TRUE(damaged.Aborted()) << file;
    EXPECT_GT(image.Width(), 0) << file << ": the announced size stays";
  }
}

TEST(JpegCodec, CmykFilesDecodeLikeTheirRgbTwinAndSaveInTheirColourSpace) {
  TIEBitmap cmyk;
  TIEBitmap rgb;
  TImageIO ioCmyk(&cmyk);
  TImageIO ioRgb(&rgb);
  ioCmyk.LoadFromFile(TestData("pillow/pil_sample_cmyk.jpg"));
  ioRgb.LoadFromFile(TestData("pillow/pil_sample_rgb.jpg"));
  ASSERT_FALSE(ioCmyk.Aborted());
  EXPECT_EQ(ioCmyk.Params().JPEG_ColorSpace, IOJPEGColorSpace::ioJPEG_YCbCrK) << "Adobe transform 2";
  EXPECT_EQ(ioCmyk.Params().SamplesPerPixel, 4);
  // The twins are separate lossy files in different colour spaces, so the tolerance is wider than
  // for the re-save below.
  EXPECT_LT(MeanAbsoluteDifference(cmyk, rgb), 12.0);

  TempFolder folder;
  const std::string path = folder.File("c.jpg");
  // No colour space is chosen here: the one found by the load is still in the parameters and
  // steers the writer.
  ioCmyk.SaveToFile(path);
  ASSERT_FALSE(ioCmyk.Aborted()) << ioCmyk.AbortReason();
  TIEBitmap again;
  TImageIO reader(&again);
  reader.LoadFromFile(path);
  EXPECT_EQ(reader.Params().JPEG_ColorSpace, IOJPEGColorSpace::ioJPEG_YCbCrK);
  EXPECT_LT(MeanAbsoluteDifference(cmyk, again), 8.0);
}

TEST(JpegCodec, BilevelBufferIsWrittenFromACopyAndEmptyBufferAborts) {
  TempFolder folder;
  TIEBitmap image;
  test::AllocateOnHeap(image, 32, 16, ieBW1);
  for (int y = 0; y < 16; ++y) {
    // Set bits are white, so the left half is white and the right half black. The edge at 16 lies
    // on a block boundary, which keeps coding errors away from the two sampled pixels.
    for (int x = 0; x < 32; ++x) test::SetBit(image, x, y, x < 16);
  }
  TImageIO io(&image);
  const std::string path = folder.File("bw.jpg");
  io.SaveToFile(path);
  ASSERT_FALSE(io.Aborted());
  // The caller's buffer must stay one-bit although JPEG has no such format.
  EXPECT_EQ(image.Kind(), ieBW1);
  TIEBitmap loaded;
  TImageIO reader(&loaded);
  reader.LoadFromFile(path);
  EXPECT_GT(test::PixelRGB(loaded, 2, 2).g, 240);
  EXPECT_LT(test::PixelRGB(loaded, 29, 2).g, 15);

  TIEBitmap empty;
  empty.Allocate(0, 0, ieRGB24);
  TImageIO emptyIo(&empty);
  emptyIo.SaveToFile(folder.File("empty.jpg"));
  EXPECT_TRUE(emptyIo.Aborted());
  // An abort for an empty picture must not leave an empty file either.
  EXPECT_FALSE(test::FileExists(folder.File("empty.jpg")));
}

// Unlike a one-bit buffer, an ieGray8 buffer is itself changed: after the save the caller holds an
// ieRGB24 picture with the same grey, so code that keeps using the image must expect the new kind.
TEST(JpegCodec, GreyBufferIsConvertedInPlaceBeforeWriting) {
  TempFolder folder;
  TIEBitmap image;
  test::AllocateOnHeap(image, 8, 8, ieGray8);
  image.Fill(128);
  TImageIO io(&image);
  io.SaveToFile(folder.File("g.jpg"));
  ASSERT_FALSE(io.Aborted());
  EXPECT_EQ(image.Kind(), ieRGB24);
  EXPECT_EQ(test::PixelRGB(image, 3, 3), (RgbTriple{128, 128, 128}));
}

}  // namespace
}  // namespace vorn
