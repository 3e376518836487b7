// Length limits on UTF-8 text. Pure functions, any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vorn {

// The first `maxChars` characters of `text`. Characters are code points, so a
// multi-byte sequence is never cut in half; bytes that are not valid UTF-8
// count one character each.
std::string Utf8Prefix(std::string_view text, std::size_t maxChars);

}  // namespace vorn
