// The records the parameters keep beside a JPEG's marker list: EXIF (APP1
// "Exif"), IPTC (the 0x0404 resource of the Photoshop APP13 marker),
// comments (COM) and the ICC profile (APP2 "ICC_PROFILE" chunks). Pure
// functions on bytes; every length read from a marker is checked against
// the marker's size.
#pragma once

#include <cstdint>
#include <vector>

#include "operations/io/io_params.h"

namespace vorn {

// A marker payload can hold at most this much: the segment length field is
// 16 bits and counts itself.
inline constexpr std::size_t kMaxMarkerPayload = 65533;

bool IsJfifMarker(const IOMarker& marker);
bool IsExifMarker(const IOMarker& marker);
bool IsPhotoshopMarker(const IOMarker& marker);

// Fills EXIF, IPTC, Comments and ICCProfile from params.JPEG_MarkerList.
void ReadMarkerRecords(TIOParamsVals& params);

// Brings the marker list up to date before a JPEG save: EXIF data replaces
// the list's EXIF APP1 marker (or is added after the leading APP0
// markers); a changed IPTC record, or one with entries while the list is
// empty, replaces the IPTC resource of the Photoshop APP13 marker (or adds
// the marker), and an empty changed record removes it. With EmbedICCProfile
// on, the ICC APP2 chunks are brought in line with ICCProfile.
void UpdateMarkerList(TIOParamsVals& params);

// IPTC-IIM datasets to and from bytes. Parsing stops at the first damaged
// dataset and keeps those before it.
std::vector<IOIptcEntry> ParseIptc(const std::uint8_t* data, std::size_t size);
std::vector<std::uint8_t> EncodeIptc(const std::vector<IOIptcEntry>& entries);

}  // namespace vorn
