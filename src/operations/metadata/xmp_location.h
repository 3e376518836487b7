// Location in an XMP packet (the "http://ns.adobe.com/xap/1.0/" APP1
// marker of a JPEG): the EXIF GPS properties that XMP repeats.
#pragma once

#include <optional>
#include <string>

namespace vorn {

// The packet without its GPS properties; the same packet when it has none;
// empty when it cannot be parsed (so the caller drops it rather than keep a
// location it cannot see). Safe from any thread: the XMP toolkit is used
// under one lock.
std::optional<std::string> XmpWithoutLocation(const std::string& packet);

}  // namespace vorn
