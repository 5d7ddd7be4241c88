/*
 * Breaks a text into sentences and words for rules that compare words. Sentences are found in two
 * passes: the first cuts the text at sentence marks, the second splits each piece into words and
 * cuts again where a connective starts a new step. Each sentence is then rebuilt from the raw
 * words, so a run of blanks between words comes out as one. The clause mark recorded on a word
 * while splitting is what later decides whether a lone "dann" cuts.
 */
#include "capture_words.h"

#include <algorithm>
#include <array>
#include <span>

namespace rivo::backend {
namespace {

bool isSpace(char c) {
  return text::isWhiteSpace(c);
}

// Abbreviations whose dot does not end a sentence (lower case, without the final dot).
constexpr std::array<std::string_view, 24> kAbbreviations{
    "z.b", "ca", "bzw",  "evtl", "ggf", "inkl", "zzgl", "usw",  "tel", "nr",  "str", "dr",
    "hr",  "fr", "prof", "mio",  "tsd", "u.a",  "d.h",  "bspw", "sog", "vgl", "etc", "bzgl"};

// "12.03" (the text before a date's last dot).
bool isDayAndMonth(std::string_view chunk) {
  // "12.03" gives day "12" and month "03". In "12.03.24" the month part would be "03.24", which is
  // too long, so a dot after a full date does end the sentence.
  const auto dot = chunk.find('.');
  if (dot == std::string_view::npos) return false;
  const auto day = chunk.substr(0, dot);
  const auto month = chunk.substr(dot + 1);
  return day.size() >= 1 && day.size() <= 2 && isDigits(day) && month.size() >= 1 &&
         month.size() <= 2 && isDigits(month);
}

// A dot followed by anything but a blank lies inside a word, as in "3.5", and never cuts.
// Otherwise the characters back to the previous blank decide: for "z.B." they are "z.B", which is
// found in the list as "z.b".
bool dotEndsSentence(std::string_view text, std::size_t dot) {
  if (dot + 1 < text.size() && !isSpace(text[dot + 1])) return false;
  std::size_t start = dot;
  while (start > 0 && !isSpace(text[start - 1])) --start;
  const std::string_view chunk = text.substr(start, dot - start);
  if (isDayAndMonth(chunk)) return false;
  const std::string lower = lowerCase(chunk);
  return std::find(kAbbreviations.begin(), kAbbreviations.end(), lower) == kAbbreviations.end();
}

std::string_view trimmed(std::string_view s) {
  return text::trim(s);
}

// Pieces between sentence marks, before connectives are looked at.
std::vector<std::string_view> roughSentences(std::string_view text) {
  // The pieces are views into `text` and are valid only as long as its buffer.
  std::vector<std::string_view> out;
  std::size_t start = 0;
  // Runs one step past the last character so that the final piece is cut without a mark behind it.
  // At that index `cut` is already true and text[i] is not read.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    bool cut = i == text.size();
    if (!cut) {
      const char c = text[i];
      cut = c == '\n' || c == '\r' || c == ';' || c == '!' || c == '?' ||
            (c == '.' && dotEndsSentence(text, i));
    }
    if (!cut) continue;
    const auto piece = trimmed(text.substr(start, i - start));
    // Marks in a row, as in "?!", leave empty pieces between them.
    if (!piece.empty()) out.push_back(piece);
    start = i + 1;
  }
  return out;
}

// On true, `length` is the number of words to drop: 2 for "und dann", otherwise 1. The pair is
// recognised at its "und", so the caller skips its "dann" before that is tested alone.
bool isConnective(const std::vector<Word>& words, std::size_t i, std::size_t& length) {
  const std::string& w = words[i].lower;
  length = 1;
  if (w == "danach" || w == "außerdem" || w == "anschließend") return true;
  if (w == "und" && i + 1 < words.size() && words[i + 1].lower == "dann") {
    length = 2;
    return true;
  }
  // A lone "dann" starts a new step only at the start or after a comma ("…, dann Angebot").
  return w == "dann" && (i == 0 || words[i - 1].endsClause);
}

// Only ASCII marks are listed, so stripping them byte by byte cannot split a UTF-8 sequence.
bool isPunctuation(char c) {
  return c == ',' || c == ';' || c == ':' || c == '.' || c == '!' || c == '?' || c == '(' ||
         c == ')' || c == '"' || c == '\'' || c == '[' || c == ']';
}

}  // namespace

std::vector<Word> splitWords(std::string_view sentence) {
  auto tokens = text::tokenize(sentence);
  std::vector<Word> words;
  for (std::size_t i = 0; i < tokens.size();) {
    // The token at i opens a word whatever its spaceBefore says, so each round consumes at least
    // one token.
    std::size_t next = i + 1;
    while (next < tokens.size() && !tokens[next].spaceBefore) ++next;
    const std::size_t from = tokens[i].offset;
    const std::size_t to = tokens[next - 1].offset + tokens[next - 1].text.size();
    Word w;
    w.raw = std::string(sentence.substr(from, to - from));
    std::string_view core = w.raw;
    while (!core.empty() && isPunctuation(core.front())) core.remove_prefix(1);
    std::size_t end = core.size();
    // The whole run of closing marks is examined, not just the last one: "Angebot)," loses the
    // comma and then the bracket, and either would set endsClause.
    while (end > 0 && isPunctuation(core[end - 1])) {
      const char c = core[end - 1];
      if (c == ',' || c == ':' || c == ')' || c == ';') w.endsClause = true;
      --end;
    }
    w.text = std::string(core.substr(0, end));
    w.lower = lowerCase(w.text);
    // Advances i to the next word while moving the tokens out. Their offsets still count from the
    // start of the sentence, not of `raw`.
    for (; i < next; ++i) {
      tokens[i].text = lowerCase(tokens[i].text);
      w.tokens.push_back(std::move(tokens[i]));
    }
    words.push_back(std::move(w));
  }
  return words;
}

std::vector<std::string> splitSentences(std::string_view text) {
  std::vector<std::string> out;
  for (const auto piece : roughSentences(text)) {
    const auto words = splitWords(piece);
    std::size_t begin = 0;
    // A connective at the very start, as in "Danach anrufen", flushes an empty range, which must
    // not become a sentence.
    auto flush = [&](std::size_t end) {
      std::string joined = joinWords(std::span(words).subspan(begin, end - begin));
      if (!joined.empty()) out.push_back(std::move(joined));
    };
    for (std::size_t i = 0; i < words.size(); ++i) {
      std::size_t length = 1;
      // In "Müller anrufen und dann Angebot senden" this holds at i = 2 with length 2: words 0 and
      // 1 are flushed, i moves to 3 and begin to 4, so the next sentence is "Angebot senden".
      if (isConnective(words, i, length)) {
        flush(i);
        i += length - 1;
        begin = i + 1;
      }
    }
    flush(words.size());
  }
  return out;
}

std::string joinWords(std::span<const Word> words) {
  std::string out;
  for (const auto& w : words) {
    if (!out.empty()) out += ' ';
    out += w.raw;
  }
  // Cutting before a connective leaves the mark that led up to it: "anrufen, dann" ends the
  // sentence at "anrufen,". A dot is kept, so a closing "usw." stays whole.
  while (!out.empty() && (out.back() == ',' || out.back() == ';' || out.back() == ':' ||
                          out.back() == '-' || isSpace(out.back())))
    out.pop_back();
  std::size_t lead = 0;
  while (lead < out.size() && (isSpace(out[lead]) || out[lead] == ',' || out[lead] == '-')) ++lead;
  return out.substr(lead);
}

std::string shortenText(std::string_view text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return std::string(text);
  // text[cut] is in range, because only texts longer than maxBytes get here.
  std::size_t cut = maxBytes;
  // Not inside a UTF-8 sequence: continuation bytes are 10xxxxxx.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  // Going back to a blank must keep more than half of the limit. With maxBytes 20, a blank at 15
  // is used; if the last one is at 6, the long word is cut instead.
  const auto blank = text.substr(0, cut).rfind(' ');
  if (blank != std::string_view::npos && blank > maxBytes / 2) cut = blank;
  return std::string(trimmed(text.substr(0, cut))) + "…";
}

}  // namespace rivo::backend
