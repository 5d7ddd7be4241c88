/*
 * Splits UTF-8 text into words, numbers and signs in one pass, and reads number tokens back as
 * bounded integers. Blanks and invalid bytes make no token; they only set a flag that the next
 * token takes over.
 */
#include "tokens.h"

#include <glib.h>

#include <charconv>

namespace rivo::text {
namespace {

// The code point at `p`, or none for bytes that are no UTF-8.
std::optional<gunichar> letterAt(const char* p, const char* end) {
  const gunichar c = g_utf8_get_char_validated(p, end - p);
  // GLib returns -1 for an invalid sequence and -2 for one cut off at the end; both count as none.
  if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2)) return std::nullopt;
  return c;
}

}  // namespace

std::vector<Token> tokenize(std::string_view text) {
  std::vector<Token> out;
  const char* begin = text.data();
  const char* p = begin;
  const char* end = p + text.size();
  bool space = false;
  auto push = [&](Token::Kind kind, const char* from, const char* to) {
    out.push_back({kind, std::string(from, to), space, static_cast<std::size_t>(from - begin)});
    // Cleared after each token, so a blank marks only the token right behind it.
    space = false;
  };
  while (p < end) {
    const auto c = letterAt(p, end);
    if (!c) {
      // Moves one byte only, so a valid character right after the bad byte is still read.
      ++p;
      space = true;
      continue;
    }
    const char* next = g_utf8_next_char(p);
    if (g_unichar_isspace(*c) || *c == 0x00A0) {
      space = true;
    } else if (*c < 0x80 && g_ascii_isdigit(static_cast<gchar>(*c))) {
      next = p;
      while (next < end && g_ascii_isdigit(*next)) ++next;
      push(Token::Kind::Number, p, next);
    } else if (g_unichar_isalpha(*c)) {
      next = p;
      while (next < end) {
        const auto d = letterAt(next, end);
        // Stops without consuming: the outer loop then handles the digit, sign or bad byte, so
        // "x1y" becomes three tokens.
        if (!d || !g_unichar_isalpha(*d)) break;
        next = g_utf8_next_char(next);
      }
      push(Token::Kind::Word, p, next);
    } else {
      push(Token::Kind::Sign, p, next);
    }
    p = next;
  }
  return out;
}

std::optional<int> numberAt(Tokens t, std::size_t i, int min, int max, std::size_t maxDigits) {
  // Digits are counted as written, leading zeros included: "014" is none with the default of two,
  // whatever `max` is.
  if (i >= t.size() || t[i].kind != Token::Kind::Number || t[i].text.size() > maxDigits) return {};
  int v = 0;
  std::from_chars(t[i].text.data(), t[i].text.data() + t[i].text.size(), v);
  if (v < min || v > max) return {};
  return v;
}

}  // namespace rivo::text
