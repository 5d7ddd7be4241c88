#pragma once
// Words and sentences of German capture texts, for the analysis rules. Words are the shared
// tokenizer's tokens between blanks (backend/text/tokens.h), compared in lower case as the page
// compares them. Hand-written scanners instead of std::regex: libstdc++'s regex recurses per
// character and would overflow the stack on a long text.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "letter_case.h"
#include "plain_text.h"
#include "tokens.h"

namespace rivo::backend {

struct Word {
  std::string raw;                  // as typed, punctuation included
  std::string text;                 // without punctuation around it ("Müller," → "Müller")
  std::string lower;                // `text` in lower case
  bool endsClause = false;          // a comma, colon or closing bracket followed it
  std::vector<text::Token> tokens;  // the tokens of `raw`, in lower case
};

using text::capitaliseFirst;
using text::isCapitalised;
using text::isDigits;
using text::lowerCase;

// Sentences: cut at line breaks, ";", "!", "?" and at a "." that ends a word, except after a
// numeric date ("12.03.") or a common abbreviation ("z.B.", "ca."); also before the connectives
// "danach", "außerdem", "anschließend" and "und dann", which are dropped. Trimmed, none empty.
std::vector<std::string> splitSentences(std::string_view text);

std::vector<Word> splitWords(std::string_view sentence);

// Joins the words' raw forms with blanks, then trims blanks and trailing ",;:-".
std::string joinWords(std::span<const Word> words);

// At most `maxBytes` bytes, cut at a blank where possible and never inside a UTF-8 sequence;
// "…" marks a cut.
std::string shortenText(std::string_view text, std::size_t maxBytes);

}  // namespace rivo::backend
