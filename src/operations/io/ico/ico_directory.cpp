/*
 * Lists the pictures of an icon or cursor file and picks the one to load. ReadIconDirectory checks
 * the header and the directory's length, then has ProbeEntry locate each picture and read its size
 * and depth from its own PNG or bitmap header. An entry that cannot be probed is skipped, and the
 * file is refused only when none remains. ChooseLargestEntry relies on that, since it needs at
 * least one entry.
 */
#include "operations/io/ico/ico_directory.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "operations/io/ico/ico_format.h"
#include "operations/io/io_error.h"
#include "operations/io/le_bytes.h"
#include "operations/io/png/png_memory_decoder.h"

namespace vorn {
namespace {

// Signature, IHDR length and type, width, height, bit depth, colour type.
constexpr std::size_t kPngProbeBytes = 26;

std::uint32_t GetBE32(const std::uint8_t* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
         static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
}

// PNG colour types 2 and 6 are RGB and RGBA; 0, 3 and 4 grey, palette and
// grey with alpha.
int PngSamples(int colourType) { return colourType == 2 || colourType == 6 ? 3 : 1; }
// Counts alpha, unlike PngSamples: 8-bit RGBA gives 4 channels and so 32 bits per pixel, but is
// still reported as 3 samples.
int PngChannels(int colourType) { return colourType == 6 ? 4 : colourType == 4 ? 2 : PngSamples(colourType); }

// Needs kPngProbeBytes readable bytes. The entry arrives by value with index, offset and size
// already set, and the copy is completed here.
std::optional<IconEntry> ProbePng(const std::uint8_t* data, IconEntry entry) {
  const std::uint32_t width = GetBE32(data + 16);
  const std::uint32_t height = GetBE32(data + 20);
  // PNG sizes are unsigned 32-bit; anything above this limit would not fit the int fields.
  if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF) return std::nullopt;
  entry.png = true;
  entry.width = static_cast<int>(width);
  entry.height = static_cast<int>(height);
  const int bitDepth = data[24];
  const int colourType = data[25];
  entry.bitsPerPixel = bitDepth * PngChannels(colourType);
  entry.bitsPerSample = bitDepth;
  entry.samplesPerPixel = PngSamples(colourType);
  return entry;
}

std::optional<IconEntry> ProbeDib(const std::uint8_t* data, IconEntry entry) {
  const auto width = static_cast<std::int32_t>(GetLE32(data + 4));
  const auto height = static_cast<std::int32_t>(GetLE32(data + 8)) / 2;
  // Halving turns a stated height of 1 into 0, which is refused here along with negative heights.
  if (GetLE32(data) < kDibHeaderBytes || width <= 0 || height <= 0) return std::nullopt;
  entry.width = width;
  entry.height = height;
  // The depth is taken as stated; ReadLayout refuses those it cannot decode.
  entry.bitsPerPixel = GetLE16(data + 14);
  entry.bitsPerSample = entry.bitsPerPixel <= 8 ? entry.bitsPerPixel : 8;
  entry.samplesPerPixel = entry.bitsPerPixel <= 8 ? 1 : 3;
  return entry;
}

// Where the picture of directory entry `index` lies. A data size too small
// to hold even a bitmap header is a field some cursor writers leave wrong:
// the picture then runs to the end of the file.
std::optional<IconEntry> ProbeEntry(const std::vector<std::uint8_t>& file, int index) {
  const std::uint8_t* field = file.data() + kIconHeaderBytes + static_cast<std::size_t>(index) * kIconEntryBytes;
  const std::size_t offset = GetLE32(field + kEntryOffsetAt);
  const std::size_t declared = GetLE32(field + kEntrySizeAt);
  if (offset >= file.size()) return std::nullopt;
  IconEntry entry;
  entry.index = index;
  entry.offset = offset;
  const std::size_t available = file.size() - offset;
  // With 938 bytes left after the offset, a declared 5000 is cut to 938 and a declared 0 also
  // becomes 938, so the size never passes the end of the file.
  entry.size = declared < kDibHeaderBytes ? available : std::min(declared, available);
  const std::uint8_t* data = file.data() + offset;
  if (entry.size >= kPngProbeBytes && std::memcmp(data, kPngSignature, sizeof kPngSignature) == 0) {
    return ProbePng(data, entry);
  }
  return entry.size >= kDibHeaderBytes ? ProbeDib(data, entry) : std::nullopt;
}

}  // namespace

IconDirectory ReadIconDirectory(const std::vector<std::uint8_t>& file) {
  if (file.size() < kIconHeaderBytes) throw IOCodecError("icon header truncated");
  const int type = GetLE16(file.data() + 2);
  if (GetLE16(file.data()) != 0 || (type != kIconTypeIcon && type != kIconTypeCursor)) {
    throw IOCodecError("not an icon or cursor file");
  }
  IconDirectory directory;
  directory.count = GetLE16(file.data() + 4);
  if (directory.count == 0) throw IOCodecError("icon file without pictures");
  // Three entries need 6 + 3 * 16 = 54 bytes. ProbeEntry reads its directory fields without a
  // bounds check and depends on this one.
  if (file.size() < kIconHeaderBytes + static_cast<std::size_t>(directory.count) * kIconEntryBytes) {
    throw IOCodecError("icon directory truncated");
  }
  for (int i = 0; i < directory.count; ++i) {
    if (auto entry = ProbeEntry(file, i)) directory.entries.push_back(*entry);
  }
  if (directory.entries.empty()) throw IOCodecError("icon file without a readable picture");
  return directory;
}

// The result points into the directory, which must outlive it.
const IconEntry& ChooseLargestEntry(const IconDirectory& directory) {
  const IconEntry* best = &directory.entries.front();
  for (const IconEntry& entry : directory.entries) {
    // Widened to 64 bits, because the product of two int sides can exceed 32 bits.
    const std::int64_t area = std::int64_t{entry.width} * entry.height;
    const std::int64_t bestArea = std::int64_t{best->width} * best->height;
    // The strict comparisons leave the earlier entry in place on a full tie.
    if (area > bestArea || (area == bestArea && entry.bitsPerPixel > best->bitsPerPixel)) best = &entry;
  }
  return *best;
}

}  // namespace vorn
