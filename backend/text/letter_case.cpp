#include "letter_case.h"

#include <glib.h>

#include "rivo/utf8.h"

namespace rivo::text {
namespace {

// `text` with `change` applied to each of its first `letters` code points (all when -1).
template <typename Change>
std::string mapLetters(std::string_view text, Change change, std::ptrdiff_t letters = -1) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const auto seq = utf8::decodeFirst(text);
    if (!seq.valid) {
      out += text.substr(0, seq.length);  // bytes that are no UTF-8 are kept as they are
      text.remove_prefix(seq.length);
      continue;
    }
    if (letters != 0) {
      utf8::append(out, static_cast<char32_t>(change(static_cast<gunichar>(seq.codePoint))));
      if (letters > 0) --letters;
    } else {
      out += text.substr(0, seq.length);
    }
    text.remove_prefix(seq.length);
  }
  return out;
}

}  // namespace

std::string lowerCase(std::string_view text) {
  return mapLetters(text, g_unichar_tolower);
}

std::string capitaliseFirst(std::string_view text) {
  return mapLetters(text, g_unichar_toupper, 1);
}

bool isCapitalised(std::string_view word) {
  if (word.empty()) return false;
  const auto seq = utf8::decodeFirst(word);
  if (!seq.valid) return false;
  const auto c = static_cast<gunichar>(seq.codePoint);
  return g_unichar_isupper(c) || g_unichar_istitle(c);
}

}  // namespace rivo::text
