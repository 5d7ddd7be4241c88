/*
 * Changes and tests letter case directly on UTF-8 bytes. Ä Ö Ü and ä ö ü are two bytes each with
 * the same lead byte 0xC3, so a change of case touches only the second byte and the text keeps its
 * length.
 */
#include "german_case.h"

#include <cctype>

namespace rivo::text {
namespace {

// The second bytes of Ä Ö Ü after 0xC3; their lower-case forms are 0x20 above.
constexpr bool isUpperUmlautTail(unsigned char c) {
  return c == 0x84 || c == 0x96 || c == 0x9C;
}
// The tails above plus 0x20, for instance 0x84 (Ä) and 0xA4 (ä).
constexpr bool isLowerUmlautTail(unsigned char c) {
  return c == 0xA4 || c == 0xB6 || c == 0xBC;
}

}  // namespace

std::string lowerGerman(std::string_view text) {
  std::string out(text);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto c = static_cast<unsigned char>(out[i]);
    if (c < 0x80) {
      out[i] = static_cast<char>(std::tolower(c));
    } else if (c == 0xC3 && i + 1 < out.size()) {
      const auto n = static_cast<unsigned char>(out[i + 1]);
      // Other letters behind 0xC3 pass unchanged, such as ß (0x9F) or É (0x89).
      if (isUpperUmlautTail(n)) out[i + 1] = static_cast<char>(n + 0x20);
      // The second byte is dealt with here, changed or not, so the loop steps over it.
      ++i;
    }
  }
  return out;
}

std::string capitaliseFirst(std::string_view text) {
  std::string out(text);
  if (out.empty()) return out;
  const auto c = static_cast<unsigned char>(out[0]);
  if (c < 0x80) {
    out[0] = static_cast<char>(std::toupper(c));
  } else if (c == 0xC3 && out.size() > 1) {
    const auto n = static_cast<unsigned char>(out[1]);
    if (isLowerUmlautTail(n)) out[1] = static_cast<char>(n - 0x20);
  }
  return out;
}

bool isCapitalised(std::string_view word) {
  if (word.empty()) return false;
  const auto c = static_cast<unsigned char>(word[0]);
  if (c >= 'A' && c <= 'Z') return true;
  return c == 0xC3 && word.size() >= 2 && isUpperUmlautTail(static_cast<unsigned char>(word[1]));
}

}  // namespace rivo::text
