#pragma once
// Text helpers for German mail: the body without quoted replies and signature, content sentences
// without greeting and closing. Case and tokens are the text toolkit's (letter_case.h, tokens.h).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace rivo::mail {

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

}  // namespace rivo::mail
