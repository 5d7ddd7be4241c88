/*
 * Each finder walks the words of one sentence from left to right and returns its first match or
 * nothing. The date finder looks for a day, a clock time and parts of the day in one pass and then
 * joins them into a hint. Like the length finder it also reports the word indices it used, while
 * the others return text only. The finders share no state and do not see each other's hits, so one
 * word can be taken by two of them.
 */
#include "capture_phrases.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "date_words.h"
#include "german_words.h"

namespace rivo::backend {
namespace {

// Words that stand before a day and belong to its phrase.
constexpr std::array<std::string_view, 5> kDayPrepositions{"am", "bis", "ab", "zum", "vom"};
constexpr std::array<std::string_view, 4> kTimePrepositions{"um", "gegen", "ab", "bis"};

// Capitalised words after "mit", "bei" … that are not names.
constexpr std::array<std::string_view, 40> kNotNames{
    "termin",  "treffen",    "meeting", "besuch",   "demo",  "präsentation", "angebot", "angebote",
    "rückruf", "unterlagen", "vertrag", "rechnung", "info",  "infos",        "notiz",   "idee",
    "kontakt", "kunde",      "kunden",  "lead",     "woche", "tag",          "uhr",     "heute",
    "morgen",  "übermorgen", "sie",     "ihnen",    "ihm",   "ihr",          "uns",     "euch",
    "dir",     "dich",       "mir",     "mich",     "bezug", "hilfe",        "fragen",  "details"};
constexpr std::array<std::string_view, 4> kHonorifics{"herr", "herrn", "frau", "firma"};
constexpr std::array<std::string_view, 8> kCompanySuffixes{"gmbh", "ag", "kg", "ohg",
                                                           "e.v",  "se", "ug", "co"};

// At most three digits are read, so atoi cannot overflow; a longer run goes to the number-word
// lookup. Zero passes, so callers check for a positive value themselves.
std::optional<int> smallNumber(const std::string& word) {
  if (isDigits(word) && word.size() <= 3) return std::atoi(word.c_str());
  return text::numberWord(word);
}

// Where a date or time in a word begins: after an opening bracket or quote.
std::size_t coreStart(text::Tokens t) {
  std::size_t i = 0;
  while (text::isSign(t, i, '(') || text::isSign(t, i, '"')) ++i;
  return i;
}

// Whether the tokens from `from` on are only the punctuation that may follow a date or time (a
// date's final dot too, where `dots`).
bool onlyClosing(text::Tokens t, std::size_t from, bool dots) {
  constexpr std::string_view kClosing = ",;:!?)\"";
  for (std::size_t k = from; k < t.size(); ++k) {
    if (t[k].kind != text::Token::Kind::Sign || t[k].text.size() != 1) return false;
    const char c = t[k].text[0];
    // A dot is judged by `dots` alone, because kClosing does not list it.
    if (c == '.' ? !dots : kClosing.find(c) == std::string_view::npos) return false;
  }
  return true;
}

// "12.03.", "12.03.26", "12.03.2026" (and the same with a final dot) → "12.03.2026" or "12.03.".
std::optional<std::string> numericDate(const Word& word) {
  const text::Tokens t = word.tokens;
  const std::size_t i = coreStart(t);
  const auto date = text::numericDateAt(t, i);
  if (!date || !onlyClosing(t, date->last + 1, true)) return std::nullopt;
  // The separating dots are tokens i + 1 and i + 3, so day, month and year sit at i, i + 2 and i +
  // 4: "12.03.26" becomes "12." + "03." + "2026". Digits are copied as typed, leading zeros
  // included.
  std::string out = t[i].text + "." + t[i + 2].text + ".";
  if (date->year) out += t[i + 4].text.size() == 2 ? "20" + t[i + 4].text : t[i + 4].text;
  return out;
}

// Only the minutes are padded: 9 and 5 give "9:05".
std::string clockText(int hours, int minutes) {
  std::string mm = std::to_string(minutes);
  if (mm.size() < 2) mm = "0" + mm;
  return std::to_string(hours) + ":" + mm;
}

// The hint text of a day or time and the indices it covers; these may include words that the text
// leaves out.
struct Piece {
  std::string text;
  std::set<std::size_t> words;
};

// Marks the preposition as used without adding it to the text: "bis 12.03." gives the text
// "12.03." but both indices.
void takePreceding(const std::vector<Word>& words, std::size_t i, Piece& piece,
                   const auto& prepositions) {
  if (i > 0 && text::isOneOf(words[i - 1].lower, prepositions)) piece.words.insert(i - 1);
}

std::optional<Piece> dayAt(const std::vector<Word>& words, std::size_t i) {
  const std::string& w = words[i].lower;
  Piece p;
  if (text::dayOffset(w)) {
    p.text = w;
    p.words.insert(i);
    takePreceding(words, i, p, kDayPrepositions);
    return p;
  }
  if (text::isWeekday(w)) {
    p.words.insert(i);
    p.text = w;
    if (i > 0) {
      std::string q = words[i - 1].lower;
      if (q == "nächste") q = "nächsten";
      if (q == "kommende") q = "kommenden";
      // These words stay in the hint, whereas "bis" and "ab" are only marked as used: "bis nächste
      // Freitag" gives "nächsten freitag" and three indices.
      if (q == "nächsten" || q == "kommenden" || q == "diesen" || q == "am") {
        p.text = q + " " + w;
        p.words.insert(i - 1);
        if (i > 1 && (words[i - 2].lower == "bis" || words[i - 2].lower == "ab"))
          p.words.insert(i - 2);
      } else if (q == "bis" || q == "ab") {
        p.words.insert(i - 1);
      }
    }
    return p;
  }
  if (auto date = numericDate(words[i])) {
    p.text = *date;
    p.words.insert(i);
    takePreceding(words, i, p, kDayPrepositions);
    return p;
  }
  if (w == "in" && i + 2 < words.size()) {
    const auto n = smallNumber(words[i + 1].lower);
    const std::string& unit = words[i + 2].lower;
    const bool days = unit == "tag" || unit == "tage" || unit == "tagen";
    const bool weeks = unit == "woche" || unit == "wochen";
    // Zero is refused, and the unit is rewritten in one plural form, so "in 1 Tag" becomes "in 1
    // tagen".
    if (n && *n > 0 && (days || weeks)) {
      p.text = "in " + std::to_string(*n) + (days ? " tagen" : " wochen");
      p.words = {i, i + 1, i + 2};
      return p;
    }
  }
  return std::nullopt;
}

std::optional<Piece> timeAt(const std::vector<Word>& words, std::size_t i) {
  const text::Tokens t = words[i].tokens;
  const auto clock = text::clockTimeAt(t, coreStart(t));
  if (!clock || !onlyClosing(t, clock->last + 1, false)) return std::nullopt;
  // "Uhr" may belong to the same word or be the next one; only in the second case is there another
  // index to take.
  const bool uhrNext = !clock->uhr && i + 1 < words.size() && words[i + 1].lower == "uhr";
  // As the page reads times: "14:30" alone, "14.30" and "14" only with "Uhr".
  if (clock->separator != ':' && !clock->uhr && !uhrNext) return std::nullopt;
  Piece p;
  // Separator 0 means a bare hour: "14 Uhr" gives "14 uhr", while "14.30 Uhr" gives "14:30".
  p.text = clock->separator == 0 ? std::to_string(clock->hour) + " uhr"
                                 : clockText(clock->hour, clock->minute);
  p.words.insert(i);
  if (uhrNext) p.words.insert(i + 1);
  takePreceding(words, i, p, kTimePrepositions);
  return p;
}

// German capitalises every noun, so a capital alone does not make a name; the keyword list and the
// weekdays are ruled out too.
bool isNameWord(const Word& w) {
  return isCapitalised(w.text) && !text::isOneOf(w.lower, kNotNames) && !text::isWeekday(w.lower);
}

}  // namespace

std::optional<DatePhrase> findDatePhrase(const std::vector<Word>& words) {
  std::optional<Piece> day, time, part;
  // The part of the day that counts when several are named (as the page resolves them), and the
  // words of them all; "früh" is such a word but says no hour.
  std::size_t partRank = text::kDayParts.size();
  std::set<std::size_t> partWords;
  for (std::size_t i = 0; i < words.size(); ++i) {
    // The first day and the first time win, but the loop runs to the last word because a later
    // part of the day can have a lower rank.
    if (!day) day = dayAt(words, i);
    if (!time) time = timeAt(words, i);
    const auto rank = text::dayPartRank(words[i].lower);
    if (!rank && words[i].lower != "früh") continue;
    partWords.insert(i);
    if (i > 0 && words[i - 1].lower == "am") partWords.insert(i - 1);
    if (rank && *rank < partRank) {
      part = Piece{words[i].lower, {}};
      partRank = *rank;
    } else if (!part) {
      // The empty text lets "früh" claim its words without adding to the hint. A ranked part found
      // later still replaces it, since partRank is unchanged.
      part = Piece{"", {}};
    }
  }
  // A part of the day alone makes no phrase; a clock time alone does, with "heute" put before it.
  if (!day && !time) return std::nullopt;
  DatePhrase out;
  out.hint = day ? day->text : "heute";
  if (day) out.words = day->words;
  // A clock time takes precedence over a part of the day, whose words are then not added to the
  // set.
  if (time) {
    out.hint += " " + time->text;
    out.words.insert(time->words.begin(), time->words.end());
    out.hasTime = true;
  } else if (part) {
    if (!part->text.empty()) {
      out.hint += " " + part->text;
      out.hasTime = true;
    }
    // For "heute früh" the hint stays "heute" and hasTime stays false, yet both words count as
    // used.
    out.words.insert(partWords.begin(), partWords.end());
  }
  return out;
}

std::optional<std::string> findContactName(const std::vector<Word>& words) {
  for (std::size_t i = 0; i + 1 < words.size(); ++i) {
    const std::string& typed = words[i].text;
    if (words[i].endsClause ||
        (typed != "bei" && typed != "von" && typed != "mit" && typed != "für"))
      continue;
    // Titles are passed over before the name starts; if nothing usable follows, the outer loop
    // goes on to the next preposition.
    std::size_t j = i + 1;
    while (j < words.size() && text::isOneOf(words[j].lower, kHonorifics) && !words[j].endsClause)
      ++j;
    std::vector<std::string> name;
    bool hasName = false;
    for (; j < words.size() && name.size() < 4; ++j) {
      const Word& w = words[j];
      const bool suffix = hasName && (text::isOneOf(w.lower, kCompanySuffixes) || w.text == "&");
      // Three name words are the limit, and a fourth place is open only to a company suffix or
      // "&": "bei Nord Süd Bau GmbH" is kept whole. A suffix cannot come first, as hasName is
      // still false then.
      if (!suffix && (name.size() >= 3 || !isNameWord(w))) break;
      name.push_back(w.lower == "e.v" ? "e.V." : w.text);
      hasName = true;
      // A clause end closes the name, so a capitalised word after a comma is not joined to it.
      if (w.endsClause) break;
    }
    if (hasName) {
      std::string joined;
      for (const auto& part : name) joined += (joined.empty() ? "" : " ") + part;
      return joined;
    }
  }
  return std::nullopt;
}

std::optional<std::string> findEmail(const std::vector<Word>& words) {
  auto localChar = [](char c) {
    // The cast is needed because isalnum is undefined for negative values, which UTF-8 bytes can
    // have as plain char.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '%' ||
           c == '+' || c == '-';
  };
  for (const auto& w : words) {
    const auto at = w.text.find('@');
    // Exactly one "@" is allowed, and it must not be the first character.
    if (at == std::string::npos || at == 0 || w.text.find('@', at + 1) != std::string::npos)
      continue;
    const std::string local = w.text.substr(0, at), domain = w.text.substr(at + 1);
    const auto dot = domain.rfind('.');
    if (dot == std::string::npos || dot == 0 || domain.size() - dot - 1 < 2) continue;
    const std::string tld = domain.substr(dot + 1);
    if (!std::all_of(local.begin(), local.end(), localChar) ||
        !std::all_of(domain.begin(), domain.end(),
                     [](char c) {
                       return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-';
                     }) ||
        !std::all_of(tld.begin(), tld.end(),
                     [](char c) { return std::isalpha(static_cast<unsigned char>(c)); }))
      continue;
    return w.text;
  }
  return std::nullopt;
}

std::optional<std::string> findPhone(const std::vector<Word>& words) {
  auto phoneChars = [](std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
      return (c >= '0' && c <= '9') || c == '+' || c == '/' || c == '-' || c == '(' || c == ')';
    });
  };
  auto core = [](const std::string& raw) {
    std::string_view s = raw;
    while (!s.empty() && (s.back() == ',' || s.back() == ';' || s.back() == '.'))
      s.remove_suffix(1);
    return s;
  };
  for (std::size_t i = 0; i < words.size(); ++i) {
    const auto first = core(words[i].raw);
    // The length check comes first so that first[1] can be read.
    const bool starts =
        first.size() >= 2 && ((first[0] == '0' && first[1] >= '0' && first[1] <= '9') ||
                              first[0] == '+' || (first[0] == '(' && first[1] == '0'));
    // An inner dot or colon fails here, so "01.02.2026" and "09:30" are not taken for phone
    // numbers.
    if (!starts || !phoneChars(first)) continue;
    std::string number;
    std::size_t digits = 0;
    // Following groups are joined with one space while they hold only phone characters: "040 123
    // 45 67" adds up to 10 digits.
    for (std::size_t j = i; j < words.size(); ++j) {
      const auto part = core(words[j].raw);
      if (!phoneChars(part)) break;
      number += (number.empty() ? "" : " ") + std::string(part);
      digits += static_cast<std::size_t>(
          std::count_if(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; }));
      if (words[j].raw.size() != part.size()) break;  // a comma or dot ended the number
    }
    // With too few or too many digits the search goes on from the next word.
    if (digits >= 7 && digits <= 15) return number;
  }
  return std::nullopt;
}

std::optional<Duration> findDuration(const std::vector<Word>& words) {
  for (std::size_t i = 0; i + 1 < words.size(); ++i) {
    const std::string& n = words[i].lower;
    const std::string& unit = words[i + 1].lower;
    const bool minutes = unit == "min" || unit == "minute" || unit == "minuten";
    const bool hours = unit == "std" || unit == "stunde" || unit == "stunden" || unit == "h";
    // Checked before the general case because "halbe" gives a fixed 30 minutes; an article before
    // it is marked as used too.
    if (n == "halbe" && unit == "stunde") {
      Duration d{30, {i, i + 1}};
      if (i > 0 && (words[i - 1].lower == "eine" || words[i - 1].lower == "einer"))
        d.words.insert(i - 1);
      return d;
    }
    if (!minutes && !hours) continue;
    int value = 0;
    if (n == "anderthalb" || n == "1,5") {
      value = 90;
    } else if (auto count = smallNumber(n)) {
      value = *count * (hours ? 60 : 1);
    }
    // Lengths run from one minute to a full day: "24 Stunden" gives 1440 and passes, "25 Stunden"
    // gives 1500 and the search goes on.
    if (value > 0 && value <= 24 * 60) return Duration{value, {i, i + 1}};
  }
  return std::nullopt;
}

std::optional<std::string> findLocation(const std::vector<Word>& words) {
  for (std::size_t i = 0; i + 1 < words.size(); ++i) {
    if (words[i].lower != "in" && words[i].lower != "im") continue;
    const Word& place = words[i + 1];
    // In "im Meeting in Hamburg" the keyword "Meeting" is refused, so the loop moves on and
    // returns "Hamburg".
    if (!isNameWord(place)) continue;
    return place.text;
  }
  return std::nullopt;
}

}  // namespace rivo::backend
