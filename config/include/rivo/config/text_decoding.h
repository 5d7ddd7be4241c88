#pragma once
// Decoding of request paths: percent escapes to bytes, bytes to valid UTF-8.
#include <string>
#include <string_view>

#include "rivo/percent_decoding.h"

namespace rivo::config {

using rivo::percentDecode;

// The bytes as UTF-8, with every invalid sequence (maximal subpart) replaced by U+FFFD.
std::string utf8Lossy(std::string_view bytes);

}  // namespace rivo::config
