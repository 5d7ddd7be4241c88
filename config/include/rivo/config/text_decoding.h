#pragma once
// Decoding of request paths: percent escapes to bytes, bytes to valid UTF-8.
#include <string>
#include <string_view>

namespace rivo::config {

// Replaces each "%XX" (two hexadecimal digits) with its byte; any other "%" stays as it is.
std::string percentDecode(std::string_view text);

// The bytes as UTF-8, with every invalid sequence (maximal subpart) replaced by U+FFFD.
std::string utf8Lossy(std::string_view bytes);

}  // namespace rivo::config
