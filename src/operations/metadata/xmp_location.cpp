/*
 * Parses an XMP packet, erases the GPS properties and serialises the rest; a failed parse, a
 * failed encode or an exception from the library all give nullopt.
 */
#include "operations/metadata/xmp_location.h"

#include <exiv2/exiv2.hpp>
#include <mutex>

namespace vorn {
namespace {

// The XMP toolkit keeps process-wide state (its namespace registry); every
// use goes through this lock.
std::mutex& XmpLock() {
  static std::mutex lock;
  return lock;
}

bool IsLocation(const Exiv2::Xmpdatum& datum) {
  const std::string key = datum.key();
  return key.rfind("Xmp.exif.GPS", 0) == 0 || key.rfind("Xmp.exifEX.GPS", 0) == 0;
}

}  // namespace

std::optional<std::string> XmpWithoutLocation(const std::string& packet) {
  const std::lock_guard guard(XmpLock());
  Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
  Exiv2::XmpData data;
  try {
    if (Exiv2::XmpParser::decode(data, packet) != 0) return std::nullopt;
    bool found = false;
    for (auto it = data.begin(); it != data.end();) {
      if (IsLocation(*it)) {
        // erase returns the entry after the removed one, so only the other branch steps forward.
        it = data.erase(it);
        found = true;
      } else {
        ++it;
      }
    }
    // Returning the input itself avoids a re-encode, which could change the layout of a packet
    // that needs no edit.
    if (!found) return packet;
    std::string out;
    if (Exiv2::XmpParser::encode(out, data, Exiv2::XmpParser::useCompactFormat) != 0) return std::nullopt;
    return out;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace vorn
