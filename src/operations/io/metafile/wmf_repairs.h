// Repairs made to a Windows metafile's bytes before libwmf reads them, for
// header and record values that libwmf trusts and that would make it
// allocate gigabytes or draw for minutes. Each repair keeps what a
// well-formed file means.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorn {

inline constexpr std::uint32_t kWmfPlaceableKey = 0x9AC6CDD7;
inline constexpr std::size_t kWmfPlaceableHeaderBytes = 22;

bool HasPlaceableHeader(const std::vector<std::uint8_t>& file);

// libwmf allocates a buffer of the header's largest record size (in 16-bit
// words) before reading a record; no record is larger than the file, so a
// larger claim comes from a damaged header and is cut to the file's size.
void BoundLargestRecord(std::vector<std::uint8_t>& file);

// A font asked for with height 0 means "the default height"; libwmf scales
// it without bound and then spends minutes drawing its text. Such fonts
// get a height of kDefaultFontHeight logical units instead.
inline constexpr std::int16_t kDefaultFontHeight = 12;
void GiveFontsAHeight(std::vector<std::uint8_t>& file);

}  // namespace vorn
