#pragma once
// Text helpers for German mail: lower case, the body without quoted replies and signature, content
// sentences without greeting and closing, and a tokenizer for the rule engine.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace rivo::mail {

std::string lowerText(std::string_view text);

// The part of a body above the first quoted reply ("> ", "Am … schrieb …:", an Outlook header
// block, "-----Ursprüngliche Nachricht-----") and above the signature ("-- ").
std::string withoutQuotedReply(std::string_view body);

// Sentences of the body's own text: lines joined per paragraph, greetings ("Hallo Frau Meier,")
// dropped, everything from the closing ("Viele Grüße") on left out.
std::vector<std::string> contentSentences(std::string_view body);

// At most `maxChars` characters (code points), cut at a blank with "…" when it was longer.
std::string shorten(std::string_view text, std::size_t maxChars);

// Blanks and line breaks collapsed into single blanks, trimmed.
std::string oneLine(std::string_view text);

struct Token {
  enum class Kind { Word, Number, Sign };
  Kind kind;
  std::string text;  // as in the (lower-cased) input
  bool spaceBefore;  // white space between the previous token and this one
};

// Words (letters of any script), numbers (ASCII digits) and single signs; white space separates.
std::vector<Token> tokenize(std::string_view text);

}  // namespace rivo::mail
