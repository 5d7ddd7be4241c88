#pragma once
// Walking UTF-8 text by code point without trusting it to be well formed.
#include <cstddef>
#include <string>
#include <string_view>

namespace rivo::commands {

struct CodePoint {
  std::size_t length;  // bytes of the sequence (1 for a byte that starts none)
  char32_t value;
  bool valid;  // a well-formed UTF-8 sequence of a scalar value (no surrogate)
};

// The code point at the start of non-empty `text`.
CodePoint decode_code_point(std::string_view text);

// `text` with every ill-formed sequence and every surrogate replaced by U+FFFD.
std::string to_unicode_text(std::string_view text);

}  // namespace rivo::commands
