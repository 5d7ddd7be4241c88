/*
 * Decodes UTF-8 one code point at a time; to_unicode_text repeats this, moving on by the length
 * each step reports.
 */
#include "utf8_text.h"

namespace rivo::commands {

CodePoint decode_code_point(std::string_view text) {
  // Reads the first byte unchecked, so the text must not be empty.
  const auto b0 = static_cast<unsigned char>(text[0]);
  if (b0 < 0x80U) return {1, b0, true};
  std::size_t need = 0;
  char32_t value = 0;
  char32_t min = 0;
  // The lead byte sets how many bytes follow and the smallest value that needs them: C0 80 decodes
  // to 0, below 0x80, and is refused.
  if ((b0 & 0xE0U) == 0xC0U) {
    need = 1, value = b0 & 0x1FU, min = 0x80;
  } else if ((b0 & 0xF0U) == 0xE0U) {
    need = 2, value = b0 & 0x0FU, min = 0x800;
  } else if ((b0 & 0xF8U) == 0xF0U) {
    need = 3, value = b0 & 0x07U, min = 0x10000;
  } else {
    return {1, b0, false};
  }
  if (text.size() <= need) return {1, b0, false};
  for (std::size_t i = 1; i <= need; ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if ((b & 0xC0U) != 0x80U) return {1, b0, false};
    value = (value << 6U) | (b & 0x3FU);
  }
  if (value < min || value > 0x10FFFF) return {1, b0, false};
  // A surrogate such as ED A0 80 keeps its length 3 and so becomes one U+FFFD; other failures
  // advance one byte.
  const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
  return {need + 1, value, !surrogate};
}

std::string to_unicode_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const auto cp = decode_code_point(text);
    if (cp.valid) {
      out.append(text.substr(0, cp.length));
    } else {
      out += "\xEF\xBF\xBD";
    }
    text.remove_prefix(cp.length);
  }
  return out;
}

}  // namespace rivo::commands
