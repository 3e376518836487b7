/*
 * Builds an sRGB profile with repeatable bytes and converts 24-bit pixels to sRGB through Little
 * CMS. ConvertToSrgb opens both profiles and creates the transform before it touches a row, so
 * those failures cannot leave a half-converted picture. The smart pointers close the library's
 * handles on every path.
 */
#include "operations/metadata/icc_profile.h"

#include <lcms2.h>

#include <algorithm>
#include <iterator>
#include <memory>

namespace vorn {
namespace {

struct ProfileCloser {
  void operator()(void* profile) const { cmsCloseProfile(profile); }
};
struct TransformDeleter {
  void operator()(void* transform) const { cmsDeleteTransform(transform); }
};
using Profile = std::unique_ptr<void, ProfileCloser>;
using Transform = std::unique_ptr<void, TransformDeleter>;

Profile OpenProfile(const IccBytes& bytes) {
  Profile profile(cmsOpenProfileFromMem(bytes.data(), static_cast<cmsUInt32Number>(bytes.size())));
  if (!profile) throw IccError("the colour profile is damaged");
  // The transform reads three channels per pixel, so a CMYK or grey profile would not fit the
  // rows.
  if (cmsGetColorSpace(profile.get()) != cmsSigRgbData) throw IccError("the colour profile is not an RGB profile");
  return profile;
}

}  // namespace

IccBytes SrgbProfile() {
  // Built on the first call and copied from then on. If building throws, the next call tries
  // again.
  static const IccBytes bytes = [] {
    const Profile profile(cmsCreate_sRGBProfile());
    cmsUInt32Number size = 0;
    // With no buffer, this call just reports the size needed; the second one fills it.
    if (!profile || !cmsSaveProfileToMem(profile.get(), nullptr, &size)) throw IccError("cannot build an sRGB profile");
    IccBytes saved(size);
    if (!cmsSaveProfileToMem(profile.get(), saved.data(), &size)) throw IccError("cannot build an sRGB profile");
    // The library dates a profile when it makes it; a fixed date keeps the
    // outputs of two runs byte for byte the same.
    constexpr std::size_t kDateOffset = 24;
    // Six big-endian 16-bit numbers, 0x07D0 being 2000, which fill header bytes 24 to 35.
    constexpr std::uint8_t kFixedDate[12] = {0x07, 0xD0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0};  // 2000-01-01 00:00:00
    std::copy(std::begin(kFixedDate), std::end(kFixedDate), saved.begin() + kDateOffset);
    return saved;
  }();
  return bytes;
}

void ConvertToSrgb(TIEBitmap& image, const IccBytes& bytes) {
  if (image.Kind() != ieRGB24) throw IccError("only 24-bit colour pictures can be converted");
  const Profile source = OpenProfile(bytes);
  const Profile target(cmsCreate_sRGBProfile());
  const Transform transform(cmsCreateTransform(source.get(), TYPE_BGR_8, target.get(), TYPE_BGR_8, INTENT_PERCEPTUAL,
                                               cmsFLAGS_BLACKPOINTCOMPENSATION));
  if (!transform) throw IccError("the colour profile cannot be converted to sRGB");
  const RowAccessScope access(image, ieRowReadWrite);
  for (int y = 0; y < image.Height(); ++y) {
    std::uint8_t* row = image.Row(y);
    // Input and output share one pixel format, so a row can be converted onto itself. The length
    // is in pixels, not bytes.
    cmsDoTransform(transform.get(), row, row, static_cast<cmsUInt32Number>(image.Width()));
  }
}

}  // namespace vorn
