#pragma once
// Well-formed UTF-8, as PostgreSQL's text and JSON writers require it.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace rivo::backend {

// Length of the UTF-8 sequence starting at `i`, or 0 when it is not well-formed (overlong forms,
// surrogates and code points above U+10FFFF included). `cp` receives the code point.
std::size_t utf8Sequence(std::string_view s, std::size_t i, std::uint32_t& cp);

bool validUtf8(std::string_view s);

}  // namespace rivo::backend
