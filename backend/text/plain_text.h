#pragma once
// Byte-level helpers of the text rules: blanks, trimming, digits, membership in a word list.
#include <algorithm>
#include <string_view>

namespace rivo::text {

// The white space of C's isspace.
inline constexpr std::string_view kWhiteSpace = " \t\n\r\f\v";
// Blanks and line ends, the white space at the edges of a mail's lines.
inline constexpr std::string_view kLineBlanks = " \t\r\n";

constexpr bool isWhiteSpace(char c) {
  return kWhiteSpace.find(c) != std::string_view::npos;
}

constexpr bool isAsciiDigit(char c) {
  return c >= '0' && c <= '9';
}

// Non-empty and ASCII digits only.
constexpr bool isDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), isAsciiDigit);
}

// `text` without the characters of `blanks` at either end.
constexpr std::string_view trim(std::string_view text, std::string_view blanks = kWhiteSpace) {
  const auto first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Whether `word` is one of `list` (a word list of string views).
template <typename List>
constexpr bool isOneOf(std::string_view word, const List& list) {
  return std::find(std::begin(list), std::end(list), word) != std::end(list);
}

}  // namespace rivo::text
