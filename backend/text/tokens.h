#pragma once
// The one tokenizer of the text rules: words (letters of any script), numbers (ASCII digits) and
// single signs, with whether white space (Unicode's, the no-break space included) came before
// each. A byte that is no UTF-8 separates like a blank.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rivo::text {

struct Token {
  enum class Kind { Word, Number, Sign };
  Kind kind;
  std::string text;    // as in the input
  bool spaceBefore;    // white space between the previous token and this one
  std::size_t offset;  // where it starts in the input, in bytes
};

using Tokens = std::span<const Token>;

std::vector<Token> tokenize(std::string_view text);

// Token `i` is the word `word` (compared as it stands: tokenize lower-cased text).
inline bool isWord(Tokens t, std::size_t i, std::string_view word) {
  return i < t.size() && t[i].kind == Token::Kind::Word && t[i].text == word;
}
// Token `i` is the sign `c`.
inline bool isSign(Tokens t, std::size_t i, char c) {
  return i < t.size() && t[i].kind == Token::Kind::Sign && t[i].text.size() == 1 &&
         t[i].text[0] == c;
}
// Token `i` follows the one before it without white space.
inline bool isTight(Tokens t, std::size_t i) {
  return i < t.size() && !t[i].spaceBefore;
}
// Token `i` is a number from `min` to `max` written with at most `maxDigits` digits.
std::optional<int> numberAt(Tokens t, std::size_t i, int min, int max, std::size_t maxDigits = 2);

}  // namespace rivo::text
