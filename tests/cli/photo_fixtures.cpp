/*
 * Builds the EXIF blocks, XMP marker, colour profile and reference colours that the picture tests
 * put into files and read back. MakeExif encodes a block, and the tag and thumbnail readers decode
 * one again, so a test can save a picture, run the tool and compare what survived. The profile and
 * the reference conversion use the same 563/256 gamma, which is what makes their results
 * comparable. SavePicture hands all of it to TImageIO; nothing is shared between calls.
 */
#include "photo_fixtures.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <exiv2/exiv2.hpp>

#include "operations/io/image_io.h"

namespace vorn::test {

IOExif MakeExif(const ExifFixture& fixture) {
  Exiv2::ExifData data;
  data["Exif.Image.Make"] = "Vorn Test Camera";
  data["Exif.Photo.DateTimeOriginal"] = "2024:05:06 07:08:09";
  // 999x888 matches none of the pictures the tests make, so a tag that was not rewritten for the
  // output stands out.
  data["Exif.Photo.PixelXDimension"] = static_cast<std::uint32_t>(999);
  data["Exif.Photo.PixelYDimension"] = static_cast<std::uint32_t>(888);
  if (fixture.orientation != 0) data["Exif.Image.Orientation"] = static_cast<std::uint16_t>(fixture.orientation);
  if (fixture.location) {
    data["Exif.GPSInfo.GPSVersionID"] = "2 3 0 0";
    data["Exif.GPSInfo.GPSLatitudeRef"] = "N";
    // Degrees, minutes and seconds as fractions: 52 degrees 31 minutes 12 seconds is the 52,31.2N
    // of the XMP packet below.
    data["Exif.GPSInfo.GPSLatitude"] = "52/1 31/1 12/1";
    data["Exif.GPSInfo.GPSLongitudeRef"] = "E";
    data["Exif.GPSInfo.GPSLongitude"] = "13/1 24/1 36/1";
  }
  if (fixture.thumbnail) {
    // A stand-in preview: exiv2 only needs bytes that start like a JPEG.
    const std::vector<std::uint8_t> preview = {0xFF, 0xD8, 0xFF, 0xDB, 0, 4, 0, 0, 0xFF, 0xD9};
    // The thumbnail becomes part of data, so it has to be set before the block is encoded.
    Exiv2::ExifThumb(data).setJpegThumbnail(preview.data(), static_cast<long>(preview.size()));
  }
  Exiv2::Blob blob;
  Exiv2::ExifParser::encode(blob, Exiv2::littleEndian, data);
  return IOExif{std::vector<std::uint8_t>(blob.begin(), blob.end())};
}

namespace {

Exiv2::ExifData Decode(const IOExif& exif) {
  Exiv2::ExifData data;
  // An empty block gives empty data without calling the parser, so lookups in it find no tag and
  // no thumbnail.
  if (!exif.data.empty()) {
    Exiv2::ExifParser::decode(data, exif.data.data(), static_cast<std::uint32_t>(exif.data.size()));
  }
  return data;
}

double AdobeToLinear(double v) { return std::pow(v, 563.0 / 256.0); }

// Colours outside sRGB arrive below 0 or above 1. The clamp brings them back, so that level's
// result stays within 0 to 255 and fits its byte.
double LinearToSrgb(double v) {
  v = std::clamp(v, 0.0, 1.0);
  return v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
}

}  // namespace

std::string ExifTag(const IOExif& exif, const std::string& key) {
  const Exiv2::ExifData data = Decode(exif);
  const auto it = data.findKey(Exiv2::ExifKey(key));
  return it == data.end() ? std::string() : it->toString();
}

bool ExifHasThumbnail(const IOExif& exif) {
  const Exiv2::ExifData data = Decode(exif);
  return Exiv2::ExifThumbC(data).copy().size_ > 0;
}

std::vector<std::uint8_t> AdobeRgbProfile() {
  const cmsCIExyY d65{0.3127, 0.3290, 1.0};
  const cmsCIExyYTRIPLE primaries{{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}};
  cmsToneCurve* gamma = cmsBuildGamma(nullptr, 563.0 / 256.0);
  cmsToneCurve* curves[3] = {gamma, gamma, gamma};
  cmsHPROFILE profile = cmsCreateRGBProfile(&d65, &primaries, curves);
  // The three entries of curves are one curve, so it is freed once, and only after the profile has
  // been created from it.
  cmsFreeToneCurve(gamma);
  cmsUInt32Number size = 0;
  // Without a buffer the call only reports the size needed; the second call fills the vector made
  // to that size.
  cmsSaveProfileToMem(profile, nullptr, &size);
  std::vector<std::uint8_t> bytes(size);
  cmsSaveProfileToMem(profile, bytes.data(), &size);
  cmsCloseProfile(profile);
  return bytes;
}

RgbTriple AdobeToSrgbReference(RgbTriple adobe) {
  // Adobe RGB linear -> XYZ (D65) -> sRGB linear, the published matrices.
  static const double toXyz[3][3] = {
      {0.5767309, 0.1855540, 0.1881852}, {0.2973769, 0.6273491, 0.0752741}, {0.0270343, 0.0706872, 0.9911085}};
  static const double toSrgb[3][3] = {
      {3.2404542, -1.5371385, -0.4985314}, {-0.9692660, 1.8760108, 0.0415560}, {0.0556434, -0.2040259, 1.0572252}};
  // Levels are scaled to 0..1 before the curve. White gives 1, 1, 1, then XYZ of about 0.9505,
  // 1.0, 1.0888, and comes back as 255, 255, 255.
  const double in[3] = {AdobeToLinear(adobe.r / 255.0), AdobeToLinear(adobe.g / 255.0), AdobeToLinear(adobe.b / 255.0)};
  double xyz[3], out[3];
  for (int i = 0; i < 3; ++i) xyz[i] = toXyz[i][0] * in[0] + toXyz[i][1] * in[1] + toXyz[i][2] * in[2];
  for (int i = 0; i < 3; ++i) out[i] = toSrgb[i][0] * xyz[0] + toSrgb[i][1] * xyz[1] + toSrgb[i][2] * xyz[2];
  const auto level = [](double v) { return static_cast<std::uint8_t>(std::lround(LinearToSrgb(v) * 255)); };
  // Set by member name because the positional order of RgbTriple starts with blue.
  RgbTriple result;
  result.r = level(out[0]);
  result.g = level(out[1]);
  result.b = level(out[2]);
  return result;
}

IOMarker XmpMarkerWithLocation() {
  // The explicit length of 29 keeps the zero byte that ends the identifier; without it the string
  // would stop after 28 characters.
  const std::string id("http://ns.adobe.com/xap/1.0/\0", 29);
  const std::string packet =
      "<?xpacket begin=\"\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?><x:xmpmeta xmlns:x=\"adobe:ns:meta/\">"
      "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description rdf:about=\"\" "
      "xmlns:exif=\"http://ns.adobe.com/exif/1.0/\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
      "exif:GPSLatitude=\"52,31.2N\" exif:GPSLongitude=\"13,24.6E\"><dc:creator><rdf:Seq><rdf:li>Vorn Tester"
      "</rdf:li></rdf:Seq></dc:creator></rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end=\"w\"?>";
  const std::string payload = id + packet;
  return IOMarker{0xE1, std::vector<std::uint8_t>(payload.begin(), payload.end())};
}

// Returns void because ASSERT_FALSE needs that. A failed save is recorded and ends this function,
// but the caller goes on.
void SavePicture(TIEBitmap& image, const std::string& path, const IOExif& exif,
                 const std::vector<std::uint8_t>& profile, const std::vector<IOMarker>& markers) {
  TImageIO io(&image);
  io.Params().JPEG_MarkerList = markers;
  io.Params().EXIF = exif;
  io.Params().ICCProfile = profile;
  // An empty profile also switches embedding off, so passing {} writes a picture without one.
  io.Params().EmbedICCProfile = !profile.empty();
  io.Params().JPEG_Quality = 95;
  io.SaveToFile(path);
  ASSERT_FALSE(io.Aborted()) << path << ": " << io.AbortReason();
}

}  // namespace vorn::test
