#pragma once
// Reading and writing UTF-8 without trusting it to be well formed. Invalid input is replaced by
// U+FFFD one maximal invalid subpart at a time (the Unicode recommendation, also what the URL
// Standard and the engine's decoders do), so every reader of outside bytes agrees on the result.
#include <cstddef>
#include <string>
#include <string_view>

namespace rivo::utf8 {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;
inline constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Whether the three-byte forms of U+D800–U+DFFF count as valid. The page bridge carries lone
// UTF-16 surrogates of page strings that way (WTF-8); everything else refuses them.
enum class Surrogates { Refuse, Allow };

constexpr bool isSurrogate(char32_t c) {
  return c >= 0xD800 && c <= 0xDFFF;
}

struct Sequence {
  char32_t codePoint;  // kReplacementCharacter when not valid
  std::size_t length;  // bytes of the sequence, or of the maximal invalid subpart (at least 1)
  bool valid;
};

// The sequence at the start of `bytes`, which must not be empty.
Sequence decodeFirst(std::string_view bytes, Surrogates surrogates = Surrogates::Refuse);

// Appends the UTF-8 form of `codePoint` (surrogates in their three-byte form).
void append(std::string& out, char32_t codePoint);

// `bytes` with every invalid subpart (lone surrogates included) replaced by U+FFFD.
std::string lossy(std::string_view bytes);

bool isValid(std::string_view bytes, Surrogates surrogates = Surrogates::Refuse);

// The number of UTF-16 code units of the text (lone surrogates one each; an invalid subpart one,
// as its replacement character).
std::size_t utf16Length(std::string_view bytes);

}  // namespace rivo::utf8
