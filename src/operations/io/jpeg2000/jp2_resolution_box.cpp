/*
 * Finds, decodes and appends the resolution box of a JP2 file by walking length-prefixed boxes.
 * Reading steps from box to box through the input, loads the header box alone into memory and
 * searches it for the resolution, so image data is not loaded. Adding works on a whole file
 * already in memory: it builds the box, inserts it at the end of the header box and then corrects
 * that box's length. Both directions share the same header parsing, and spans are plain offsets
 * into the data being searched.
 */
#include "operations/io/jpeg2000/jp2_resolution_box.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace vorn {
namespace {

// The array reference accepts only literals of exactly four characters plus the terminator, so a
// name such as "res " must keep its trailing space to compile.
constexpr std::uint32_t BoxType(const char (&name)[5]) {
  return static_cast<std::uint32_t>(static_cast<std::uint8_t>(name[0])) << 24 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(name[1])) << 16 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(name[2])) << 8 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(name[3]));
}

constexpr std::uint32_t kHeaderBox = BoxType("jp2h");
constexpr std::uint32_t kCodestreamBox = BoxType("jp2c");
constexpr std::uint32_t kResolutionBox = BoxType("res ");
constexpr std::uint32_t kCaptureBox = BoxType("resc");
constexpr std::uint32_t kDisplayBox = BoxType("resd");
// Two numerator and denominator pairs of 2 bytes each, vertical first, then one exponent byte for
// each direction: 4 + 4 + 2.
constexpr std::size_t kResolutionPayload = 10;
// A header box holds a few small boxes and perhaps an ICC profile.
constexpr std::uint64_t kMaxHeaderBox = 16 << 20;
constexpr double kMetresPerInch = 0.0254;

// Big-endian read; `bytes` may be at most 8, or the first bytes are shifted out of the result.
std::uint64_t Be(const std::uint8_t* p, int bytes) {
  std::uint64_t value = 0;
  for (int i = 0; i < bytes; ++i) value = value << 8 | p[i];
  return value;
}

struct BoxSpan {
  std::uint64_t start = 0;         // the box's first byte
  std::uint64_t contentStart = 0;  // after its length and type
  std::uint64_t end = 0;           // one past its last byte
};

// Reads the box header at `header` (16 bytes or fewer at the end of the
// data); nullopt when it does not fit in `available` bytes.
std::optional<BoxSpan> ParseHeader(const std::uint8_t* header, std::uint64_t available, std::uint64_t at,
                                   std::uint32_t& type) {
  if (available < 8) return std::nullopt;
  std::uint64_t length = Be(header, 4);
  type = static_cast<std::uint32_t>(Be(header + 4, 4));
  std::uint64_t headerBytes = 8;
  if (length == 1) {
    if (available < 16) return std::nullopt;
    length = Be(header + 8, 8);
    headerBytes = 16;
  } else if (length == 0) {
    length = available;  // runs to the end of the data
  }
  // Refusing a length shorter than its own header keeps contentStart <= end and makes each box
  // advance the walk, so the loops over boxes cannot stall. The upper bound keeps nested searches
  // inside the data.
  if (length < headerBytes || length > available) return std::nullopt;
  return BoxSpan{at, at + headerBytes, at + length};
}

std::optional<BoxSpan> FindBox(const std::vector<std::uint8_t>& bytes, std::uint64_t begin, std::uint64_t end,
                               std::uint32_t wanted) {
  std::uint64_t position = begin;
  while (position < end) {
    std::uint32_t type = 0;
    const auto box = ParseHeader(bytes.data() + position, end - position, position, type);
    if (!box) return std::nullopt;
    if (type == wanted) return box;
    position = box->end;
  }
  return std::nullopt;
}

// Grid points per metre as numerator / denominator x 10^exponent.
double PointsPerMetre(const std::uint8_t* p, int numeratorAt, int denominatorAt, int exponentAt) {
  const double denominator = static_cast<double>(Be(p + denominatorAt, 2));
  // A zero result becomes 0 DPI in DpiOf, which makes ReadResolutionOf report no resolution.
  if (denominator == 0) return 0;
  // The exponent is a signed byte: 0xFE means 10^-2, not 10^254.
  const auto exponent = static_cast<std::int8_t>(p[exponentAt]);
  return static_cast<double>(Be(p + numeratorAt, 2)) / denominator * std::pow(10.0, exponent);
}

int DpiOf(double pointsPerMetre) {
  const double dpi = pointsPerMetre * kMetresPerInch;
  // Rounding recovers whole values: 11811 points per metre x 0.0254 is 299.9994, giving 300.
  // Values that would round to 0 or reach a million yield 0, which callers treat as unusable.
  return dpi >= 0.5 && dpi < 1e6 ? static_cast<int>(std::lround(dpi)) : 0;
}

bool ReadResolutionOf(const std::vector<std::uint8_t>& header, Jp2Resolution& resolution) {
  const auto res = FindBox(header, 0, header.size(), kResolutionBox);
  if (!res) return false;
  // The display box is tried only when there is no capture box; a capture box that is too short
  // ends in false.
  auto box = FindBox(header, res->contentStart, res->end, kCaptureBox);
  if (!box) box = FindBox(header, res->contentStart, res->end, kDisplayBox);
  if (!box || box->end - box->contentStart < kResolutionPayload) return false;
  const std::uint8_t* p = header.data() + box->contentStart;
  resolution.dpiY = DpiOf(PointsPerMetre(p, 0, 2, 8));
  resolution.dpiX = DpiOf(PointsPerMetre(p, 4, 6, 9));
  return resolution.dpiX > 0 && resolution.dpiY > 0;
}

// An integer DPI is stored exactly: dpi x 50 / 127 x 10^2 points per metre
// is dpi / 0.0254. Above 1310 DPI the numerator needs a larger exponent.
void EncodeDpi(int dpi, std::uint8_t* numerator, std::uint8_t* denominator, std::uint8_t& exponent) {
  // For 300 DPI this stores 15000 / 127 x 10^2, about 11811 per metre. For 1400 DPI, 70000 exceeds
  // 16 bits, so it becomes 7000 with exponent 3, which still reads back as 1400.
  int value = dpi * 50;
  int power = 2;
  while (value > 65535) {
    value = (value + 5) / 10;
    ++power;
  }
  numerator[0] = static_cast<std::uint8_t>(value >> 8);
  numerator[1] = static_cast<std::uint8_t>(value);
  denominator[0] = 0;
  denominator[1] = 127;
  exponent = static_cast<std::uint8_t>(power);
}

void PutBe32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
  // Overwrites four existing bytes; the vector must already reach at + 4.
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

}  // namespace

bool ReadJp2Resolution(IOInput& input, Jp2Resolution& resolution) {
  std::int64_t position = 0;
  while (position < input.Size()) {
    std::uint8_t header[16] = {};
    if (!input.Seek(position)) return false;
    // Reads stop only at the end of the file, so the buffer holds all of
    // the header that the remaining length says is there.
    input.Read(header, sizeof header);
    std::uint32_t type = 0;
    const auto available = static_cast<std::uint64_t>(input.Size() - position);
    const auto box = ParseHeader(header, available, static_cast<std::uint64_t>(position), type);
    // Reaching the codestream before a header box ends the search.
    if (!box || type == kCodestreamBox) return false;
    if (type == kHeaderBox) {
      const std::uint64_t length = box->end - box->contentStart;
      // The length comes from the file, so it is checked before the buffer is allocated.
      if (length > kMaxHeaderBox || !input.Seek(static_cast<std::int64_t>(box->contentStart))) return false;
      std::vector<std::uint8_t> content(static_cast<std::size_t>(length));
      if (!input.ReadExact(content.data(), content.size())) return false;
      return ReadResolutionOf(content, resolution);
    }
    position = static_cast<std::int64_t>(box->end);
  }
  return false;
}

bool AddJp2Resolution(std::vector<std::uint8_t>& file, const Jp2Resolution& resolution) {
  const auto header = FindBox(file, 0, file.size(), kHeaderBox);
  // Only the 4-byte length field is rewritten below, so a header box using the 16-byte form is
  // refused.
  if (!header || header->contentStart - header->start != 8) return false;
  // 26 bytes in all: the outer box header, the capture box header and the payload. The inner box
  // accounts for 18 of them.
  std::vector<std::uint8_t> box(8 + 8 + kResolutionPayload);
  PutBe32(box, 0, static_cast<std::uint32_t>(box.size()));
  PutBe32(box, 4, kResolutionBox);
  PutBe32(box, 8, static_cast<std::uint32_t>(8 + kResolutionPayload));
  PutBe32(box, 12, kCaptureBox);
  std::uint8_t* payload = box.data() + 16;
  EncodeDpi(resolution.dpiY, payload, payload + 2, payload[8]);
  EncodeDpi(resolution.dpiX, payload + 4, payload + 6, payload[9]);
  // Computed and checked before the insertion, so a false return leaves the file as it was.
  const std::uint64_t newLength = header->end - header->start + box.size();
  if (newLength > 0xFFFFFFFFU) return false;
  file.insert(file.begin() + static_cast<std::ptrdiff_t>(header->end), box.begin(), box.end());
  // The insertion point lies after the header box's start, so this offset still holds even if the
  // vector has reallocated. A length field of 0 is replaced by the explicit length here.
  PutBe32(file, static_cast<std::size_t>(header->start), static_cast<std::uint32_t>(newLength));
  return true;
}

}  // namespace vorn
