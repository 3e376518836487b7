/*
 * Carries EXIF, IPTC and ICC data between a JPEG's marker list and the separate fields of the
 * parameter record. ReadMarkerRecords fills the fields from the list; UpdateMarkerList later
 * writes them back into the same list, replacing markers in place where it can. Comments are only
 * read here, so an edit to them does not reach the list. Photoshop resources travel as raw bytes,
 * which lets those other than IPTC pass through a rebuild unchanged.
 */
#include "operations/io/jpeg/jpeg_metadata.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "operations/io/icc_embedding.h"

namespace vorn {
namespace {

// The written zero and the literal's own terminator make six bytes, so copying kExifHeaderSize
// bytes stays inside the array.
constexpr char kExifId[] = "Exif\0";              // followed by a padding byte
constexpr char kJfifId[] = "JFIF";                // with its terminating zero
constexpr char kPhotoshopId[] = "Photoshop 3.0";  // with its terminating zero
constexpr char kIccId[] = "ICC_PROFILE";          // with its terminating zero
constexpr std::size_t kExifHeaderSize = 6;
// 12 + 2 = 14 bytes.
constexpr std::size_t kIccHeaderSize = sizeof kIccId + 2;  // id, sequence number, count
constexpr std::uint16_t kIptcResource = 0x0404;
constexpr std::uint8_t kMarkerAPP2 = 0xE2;
constexpr std::uint8_t kIptcTag = 0x1C;

bool StartsWith(const IOMarker& marker, std::uint8_t code, const char* id, std::size_t idSize) {
  // The size test must come before memcmp, which would otherwise read past a short payload.
  return marker.code == code && marker.data.size() >= idSize && std::memcmp(marker.data.data(), id, idSize) == 0;
}

// Reads at most four bytes; 01 02 gives 258, and a count of zero gives 0.
std::uint32_t BigEndian(const std::uint8_t* p, int bytes) {
  std::uint32_t value = 0;
  for (int i = 0; i < bytes; ++i) value = value << 8 | p[i];
  return value;
}

void PutBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// One "8BIM" resource of a Photoshop APP13 marker, as its raw bytes.
struct PhotoshopResource {
  std::uint16_t id = 0;
  std::vector<std::uint8_t> bytes;  // the whole resource, padding included
  std::size_t dataOffset = 0;       // within bytes
  // Leaves out the padding byte that bytes may end with.
  std::size_t dataSize = 0;
};

// The payload must already have passed IsPhotoshopMarker: if it were shorter than the id, the
// unsigned subtraction in the loop condition would wrap. Parsing stops at the first damaged
// resource and keeps those before it.
std::vector<PhotoshopResource> ParsePhotoshop(const std::vector<std::uint8_t>& payload) {
  std::vector<PhotoshopResource> resources;
  std::size_t pos = sizeof kPhotoshopId;
  // Twelve is the smallest resource: 4 bytes of signature, 2 of id, 2 of empty name and 4 of size.
  while (payload.size() - pos >= 12 && std::memcmp(&payload[pos], "8BIM", 4) == 0) {
    const std::size_t start = pos;
    PhotoshopResource resource;
    resource.id = static_cast<std::uint16_t>(BigEndian(&payload[pos + 4], 2));
    // Pascal name padded to an even length, then a 32-bit size.
    const std::size_t nameSize = (payload[pos + 6] + 2u) & ~std::size_t{1};
    pos += 6 + nameSize;
    // The name may run past the end, so pos is compared first; subtracting straight away would
    // wrap.
    if (payload.size() < pos || payload.size() - pos < 4) break;
    const std::size_t size = BigEndian(&payload[pos], 4);
    pos += 4;
    if (payload.size() - pos < size) break;
    resource.dataOffset = pos - start;
    resource.dataSize = size;
    // An odd size is followed by a padding byte; min accepts a last resource that lacks it.
    pos = std::min(payload.size(), pos + size + (size & 1));
    resource.bytes.assign(payload.begin() + static_cast<std::ptrdiff_t>(start),
                          payload.begin() + static_cast<std::ptrdiff_t>(pos));
    resources.push_back(std::move(resource));
  }
  return resources;
}

// Only id and bytes are filled, which is all a rebuild uses. Five bytes of data give 4 + 2 + 2 + 4
// + 5 + 1 = 18, while the size field still says 5.
PhotoshopResource IptcResource(const std::vector<IOIptcEntry>& entries) {
  const std::vector<std::uint8_t> data = EncodeIptc(entries);
  PhotoshopResource resource;
  resource.id = kIptcResource;
  resource.bytes = {'8', 'B', 'I', 'M'};
  PutBigEndian(resource.bytes, kIptcResource, 2);
  resource.bytes.insert(resource.bytes.end(), {0, 0});  // empty name, padded
  PutBigEndian(resource.bytes, static_cast<std::uint32_t>(data.size()), 4);
  resource.bytes.insert(resource.bytes.end(), data.begin(), data.end());
  if (data.size() & 1) resource.bytes.push_back(0);
  return resource;
}

std::vector<std::uint8_t> BuildPhotoshopPayload(const std::vector<PhotoshopResource>& resources) {
  std::vector<std::uint8_t> payload(kPhotoshopId, kPhotoshopId + sizeof kPhotoshopId);
  for (const PhotoshopResource& r : resources) payload.insert(payload.end(), r.bytes.begin(), r.bytes.end());
  return payload;
}

bool IsIccMarker(const IOMarker& m) { return StartsWith(m, kMarkerAPP2, kIccId, sizeof kIccId); }

std::vector<std::uint8_t> IccFromMarkers(const std::vector<IOMarker>& list) {
  std::vector<std::uint8_t> profile;
  // Keyed by sequence number, so chunks are joined in numeric order whatever their order in the
  // list; of two with the same number the later wins. The pointers refer into the list, which must
  // not change meanwhile.
  std::map<int, const IOMarker*> chunks;
  for (const IOMarker& m : list) {
    if (IsIccMarker(m) && m.data.size() >= kIccHeaderSize) chunks[m.data[sizeof kIccId]] = &m;
  }
  if (chunks.empty()) return profile;
  const int count = chunks.begin()->second->data[sizeof kIccId + 1];
  // With chunks 1 and 2 present but a count of 3, the result is empty instead of a truncated
  // profile.
  if (static_cast<int>(chunks.size()) != count || chunks.begin()->first != 1) return profile;  // incomplete
  for (const auto& [sequence, marker] : chunks) {
    profile.insert(profile.end(), marker->data.begin() + kIccHeaderSize, marker->data.end());
  }
  return profile;
}

void ReadIcc(TIOParamsVals& params) { params.ICCProfile = IccFromMarkers(params.JPEG_MarkerList); }

// The profile as APP2 chunks: each holds the id, its 1-based number and the
// count, then up to what fits in one marker.
std::vector<IOMarker> IccMarkers(const std::vector<std::uint8_t>& profile) {
  constexpr std::size_t kChunkSize = kMaxMarkerPayload - kIccHeaderSize;
  // Rounds up: a chunk holds 65533 - 14 = 65519 bytes, so a profile of 65520 needs two, the second
  // holding one byte.
  const std::size_t count = (profile.size() + kChunkSize - 1) / kChunkSize;
  std::vector<IOMarker> markers;
  if (count > 255) return markers;  // no room to number the chunks: not embedded
  for (std::size_t i = 0; i < count; ++i) {
    IOMarker marker{kMarkerAPP2, std::vector<std::uint8_t>(kIccId, kIccId + sizeof kIccId)};
    marker.data.push_back(static_cast<std::uint8_t>(i + 1));
    marker.data.push_back(static_cast<std::uint8_t>(count));
    const auto begin = profile.begin() + static_cast<std::ptrdiff_t>(i * kChunkSize);
    const auto end = profile.begin() + static_cast<std::ptrdiff_t>(std::min(profile.size(), (i + 1) * kChunkSize));
    marker.data.insert(marker.data.end(), begin, end);
    markers.push_back(std::move(marker));
  }
  return markers;
}

// With EmbedICCProfile on, the list's profile chunks become those of
// ICCProfile unless they already hold it (so a JPEG saved again keeps its
// markers exactly). New chunks go after the leading APP0 and APP1 markers.
void UpdateIcc(TIOParamsVals& params) {
  const std::vector<std::uint8_t>* profile = ProfileToEmbed(params);
  if (profile == nullptr) return;
  auto& list = params.JPEG_MarkerList;
  if (IccFromMarkers(list) == *profile) return;
  // Old chunks go before the insertion point is looked up, since erasing would invalidate that
  // iterator. If the new profile needs more than 255 chunks, the list ends up with none.
  std::erase_if(list, IsIccMarker);
  const auto after =
      std::ranges::find_if(list, [](const IOMarker& m) { return m.code != kMarkerAPP0 && m.code != kMarkerAPP1; });
  const std::vector<IOMarker> chunks = IccMarkers(*profile);
  list.insert(after, chunks.begin(), chunks.end());
}

std::vector<IOMarker>::iterator FindMarker(std::vector<IOMarker>& list, bool (*match)(const IOMarker&)) {
  return std::ranges::find_if(list, match);
}

void UpdateExif(TIOParamsVals& params) {
  // An empty record leaves the list alone, including any EXIF marker in it.
  if (params.EXIF.Empty()) return;
  IOMarker marker{kMarkerAPP1, std::vector<std::uint8_t>(kExifId, kExifId + kExifHeaderSize)};
  marker.data.insert(marker.data.end(), params.EXIF.data.begin(), params.EXIF.data.end());
  auto& list = params.JPEG_MarkerList;
  const auto existing = FindMarker(list, IsExifMarker);
  if (existing != list.end()) {
    *existing = std::move(marker);
    return;
  }
  // JFIF wants its APP0 marker first in the file, so EXIF goes behind the leading APP0 markers.
  const auto afterApp0 = std::ranges::find_if(list, [](const IOMarker& m) { return m.code != kMarkerAPP0; });
  list.insert(afterApp0, std::move(marker));
}

void UpdateIptc(TIOParamsVals& params) {
  auto& list = params.JPEG_MarkerList;
  const bool rebuild = params.IPTC.changed || (!params.IPTC.entries.empty() && list.empty());
  if (!rebuild) return;
  const auto existing = FindMarker(list, IsPhotoshopMarker);
  std::vector<PhotoshopResource> resources;
  // The other resources are kept, so only the IPTC part of the marker changes.
  if (existing != list.end()) resources = ParsePhotoshop(existing->data);
  std::erase_if(resources, [](const PhotoshopResource& r) { return r.id == kIptcResource; });
  // Placed in front, so a last resource without its padding byte stays last and nothing after it
  // is misaligned.
  if (!params.IPTC.entries.empty()) resources.insert(resources.begin(), IptcResource(params.IPTC.entries));
  // Without any resource the marker would hold only its id, so it is removed or never added.
  if (resources.empty()) {
    if (existing != list.end()) list.erase(existing);
    return;
  }
  IOMarker marker{kMarkerAPP13, BuildPhotoshopPayload(resources)};
  if (existing != list.end()) {
    *existing = std::move(marker);
  } else {
    list.push_back(std::move(marker));
  }
}

}  // namespace

bool IsJfifMarker(const IOMarker& m) { return StartsWith(m, kMarkerAPP0, kJfifId, sizeof kJfifId); }
// Compares five bytes and leaves out the padding byte, so a marker with another value there still
// counts as EXIF.
bool IsExifMarker(const IOMarker& m) { return StartsWith(m, kMarkerAPP1, kExifId, kExifHeaderSize - 1); }
bool IsPhotoshopMarker(const IOMarker& m) { return StartsWith(m, kMarkerAPP13, kPhotoshopId, sizeof kPhotoshopId); }

void ReadMarkerRecords(TIOParamsVals& params) {
  bool exifSeen = false;
  bool iptcSeen = false;
  for (const IOMarker& m : params.JPEG_MarkerList) {
    if (m.code == kMarkerCOM) {
      // Comments are appended, so the record has to be reset before a load or the old ones remain.
      params.Comments.emplace_back(m.data.begin(), m.data.end());
    } else if (!exifSeen && IsExifMarker(m) && m.data.size() > kExifHeaderSize) {
      // Only the first EXIF marker with data counts; one holding just the header does not set the
      // flag, so a later one can still supply it.
      exifSeen = true;
      params.EXIF.data.assign(m.data.begin() + kExifHeaderSize, m.data.end());
    } else if (!iptcSeen && IsPhotoshopMarker(m)) {
      for (const PhotoshopResource& r : ParsePhotoshop(m.data)) {
        if (r.id != kIptcResource) continue;
        // Set only once an IPTC resource is found, so a Photoshop marker without one does not hide
        // a later marker that has it.
        iptcSeen = true;
        params.IPTC.entries = ParseIptc(r.bytes.data() + r.dataOffset, r.dataSize);
        break;
      }
    }
  }
  ReadIcc(params);
}

void UpdateMarkerList(TIOParamsVals& params) {
  UpdateExif(params);
  UpdateIptc(params);
  // Runs after UpdateExif, so a newly added EXIF marker is among the leading ones that the chunks
  // follow.
  UpdateIcc(params);
}

std::vector<IOIptcEntry> ParseIptc(const std::uint8_t* data, std::size_t size) {
  std::vector<IOIptcEntry> entries;
  std::size_t pos = 0;
  // Five bytes are the tag, record, dataset and a 16-bit length. 1C 02 78 00 03 and three more
  // bytes give dataset 2:120 with a 3-byte value. Each advance of pos is checked first, so size -
  // pos cannot wrap.
  while (size - pos >= 5 && data[pos] == kIptcTag) {
    IOIptcEntry entry;
    entry.record = data[pos + 1];
    entry.dataset = data[pos + 2];
    std::size_t length = BigEndian(&data[pos + 3], 2);
    pos += 5;
    if (length & 0x8000) {
      // Extended dataset: the low bits give how many bytes hold the length.
      const std::size_t lengthBytes = length & 0x7FFF;
      // BigEndian returns 32 bits, so a length field wider than four bytes is treated as damage.
      if (lengthBytes > 4 || size - pos < lengthBytes) break;
      length = BigEndian(&data[pos], static_cast<int>(lengthBytes));
      pos += lengthBytes;
    }
    if (size - pos < length) break;
    entry.value.assign(data + pos, data + pos + length);
    pos += length;
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::vector<std::uint8_t> EncodeIptc(const std::vector<IOIptcEntry>& entries) {
  std::vector<std::uint8_t> out;
  for (const IOIptcEntry& e : entries) {
    out.insert(out.end(), {kIptcTag, e.record, e.dataset});
    // The top bit of the short length marks the extended form, so 0x7FFF is the longest value it
    // can describe. A value of 40000 bytes is written as 80 04, then 00 00 9C 40, which ParseIptc
    // reads back.
    if (e.value.size() < 0x8000) {
      PutBigEndian(out, static_cast<std::uint32_t>(e.value.size()), 2);
    } else {
      PutBigEndian(out, 0x8004, 2);
      PutBigEndian(out, static_cast<std::uint32_t>(e.value.size()), 4);
    }
    out.insert(out.end(), e.value.begin(), e.value.end());
  }
  return out;
}

}  // namespace vorn
