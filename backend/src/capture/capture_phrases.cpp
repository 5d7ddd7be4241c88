#include "capture_phrases.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "german_words.h"

namespace rivo::backend {
namespace {

constexpr std::array<std::string_view, 11> kDayParts{
    "vormittags", "vormittag", "nachmittags", "nachmittag", "mittags", "mittag",
    "abends",     "abend",     "morgens",     "nachts",     "früh"};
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

struct NumberWord {
  std::string_view word;
  int value;
};
constexpr std::array<NumberWord, 14> kNumberWords{{{"ein", 1},
                                                   {"eine", 1},
                                                   {"einer", 1},
                                                   {"einem", 1},
                                                   {"zwei", 2},
                                                   {"drei", 3},
                                                   {"vier", 4},
                                                   {"fünf", 5},
                                                   {"sechs", 6},
                                                   {"sieben", 7},
                                                   {"acht", 8},
                                                   {"neun", 9},
                                                   {"zehn", 10},
                                                   {"zwölf", 12}}};

std::optional<int> smallNumber(const std::string& word) {
  if (isDigits(word) && word.size() <= 3) return std::atoi(word.c_str());
  for (const auto& n : kNumberWords) {
    if (n.word == word) return n.value;
  }
  return std::nullopt;
}

// The raw word without the punctuation that may follow a date (the date's own dots stay).
std::string_view dateCore(const std::string& raw) {
  std::string_view s = raw;
  while (!s.empty() && (s.front() == '(' || s.front() == '"')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ',' || s.back() == ';' || s.back() == ':' || s.back() == '!' ||
                        s.back() == '?' || s.back() == ')' || s.back() == '"'))
    s.remove_suffix(1);
  return s;
}

// "12.03.", "12.03.26", "12.03.2026" (and the same with a final dot) → "12.03.2026" or "12.03.".
std::optional<std::string> numericDate(std::string_view core) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= core.size(); ++i) {
    if (i == core.size() || core[i] == '.') {
      parts.push_back(core.substr(start, i - start));
      start = i + 1;
    }
  }
  // "12.03." splits into 12, 03, ""; "12.03.2026." into 12, 03, 2026, "".
  if (parts.size() == 4 && parts[3].empty()) parts.pop_back();
  if (parts.size() != 3) return std::nullopt;
  const auto day = parts[0], month = parts[1], year = parts[2];
  if (!isDigits(day) || day.size() > 2 || !isDigits(month) || month.size() > 2) return std::nullopt;
  const int d = std::atoi(std::string(day).c_str());
  const int m = std::atoi(std::string(month).c_str());
  if (d < 1 || d > 31 || m < 1 || m > 12) return std::nullopt;
  std::string out = std::string(day) + "." + std::string(month) + ".";
  if (year.empty()) return out;
  if (!isDigits(year) || (year.size() != 2 && year.size() != 4)) return std::nullopt;
  return out + (year.size() == 2 ? "20" + std::string(year) : std::string(year));
}

// "14:30" or "9.05" → hours and minutes within the clock.
std::optional<std::pair<int, int>> clockTime(std::string_view core, char separator) {
  const auto at = core.find(separator);
  if (at == std::string_view::npos || at == 0 || at > 2 || core.size() - at - 1 != 2)
    return std::nullopt;
  const auto h = core.substr(0, at), m = core.substr(at + 1);
  if (!isDigits(h) || !isDigits(m)) return std::nullopt;
  const int hours = std::atoi(std::string(h).c_str()), minutes = std::atoi(std::string(m).c_str());
  if (hours > 23 || minutes > 59) return std::nullopt;
  return std::make_pair(hours, minutes);
}

std::string clockText(int hours, int minutes) {
  std::string mm = std::to_string(minutes);
  if (mm.size() < 2) mm = "0" + mm;
  return std::to_string(hours) + ":" + mm;
}

struct Piece {
  std::string text;
  std::set<std::size_t> words;
};

void takePreceding(const std::vector<Word>& words, std::size_t i, Piece& piece,
                   const auto& prepositions) {
  if (i > 0 && text::isOneOf(words[i - 1].lower, prepositions)) piece.words.insert(i - 1);
}

std::optional<Piece> dayAt(const std::vector<Word>& words, std::size_t i) {
  const std::string& w = words[i].lower;
  Piece p;
  if (w == "übermorgen" || w == "heute" || w == "morgen") {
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
  if (auto date = numericDate(dateCore(words[i].raw))) {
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
    if (n && *n > 0 && (days || weeks)) {
      p.text = "in " + std::to_string(*n) + (days ? " tagen" : " wochen");
      p.words = {i, i + 1, i + 2};
      return p;
    }
  }
  return std::nullopt;
}

std::optional<Piece> timeAt(const std::vector<Word>& words, std::size_t i) {
  const std::string core(dateCore(words[i].raw));
  const bool uhrNext = i + 1 < words.size() && words[i + 1].lower == "uhr";
  Piece p;
  auto finish = [&](int hours, int minutes, bool withUhr) {
    p.text = minutes == 0 && withUhr ? std::to_string(hours) + " uhr" : clockText(hours, minutes);
    p.words.insert(i);
    if (uhrNext) p.words.insert(i + 1);
    takePreceding(words, i, p, kTimePrepositions);
    return p;
  };
  if (auto t = clockTime(core, ':')) return finish(t->first, t->second, false);
  if (uhrNext) {
    if (auto t = clockTime(core, '.')) return finish(t->first, t->second, false);
    if (isDigits(core) && core.size() <= 2 && std::atoi(core.c_str()) <= 23)
      return finish(std::atoi(core.c_str()), 0, true);
  }
  // "14uhr"
  const std::string lower = lowerGerman(core);
  if (lower.size() > 3 && lower.ends_with("uhr")) {
    const std::string h = lower.substr(0, lower.size() - 3);
    if (isDigits(h) && h.size() <= 2 && std::atoi(h.c_str()) <= 23) {
      p.text = std::to_string(std::atoi(h.c_str())) + " uhr";
      p.words.insert(i);
      takePreceding(words, i, p, kTimePrepositions);
      return p;
    }
  }
  return std::nullopt;
}

bool isNameWord(const Word& w) {
  return isCapitalised(w.text) && !text::isOneOf(w.lower, kNotNames) && !text::isWeekday(w.lower);
}

}  // namespace

std::optional<DatePhrase> findDatePhrase(const std::vector<Word>& words) {
  std::optional<Piece> day, time, part;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (!day) day = dayAt(words, i);
    if (!time) time = timeAt(words, i);
    if (!part && text::isOneOf(words[i].lower, kDayParts)) {
      part = Piece{words[i].lower == "früh" ? "" : words[i].lower, {i}};
      if (i > 0 && words[i - 1].lower == "am") part->words.insert(i - 1);
    }
  }
  if (!day && !time) return std::nullopt;
  DatePhrase out;
  out.hint = day ? day->text : "heute";
  if (day) out.words = day->words;
  if (time) {
    out.hint += " " + time->text;
    out.words.insert(time->words.begin(), time->words.end());
    out.hasTime = true;
  } else if (part) {
    if (!part->text.empty()) {
      out.hint += " " + part->text;
      out.hasTime = true;
    }
    out.words.insert(part->words.begin(), part->words.end());
  }
  return out;
}

std::optional<std::string> findContactName(const std::vector<Word>& words) {
  for (std::size_t i = 0; i + 1 < words.size(); ++i) {
    const std::string& typed = words[i].text;
    if (words[i].endsClause ||
        (typed != "bei" && typed != "von" && typed != "mit" && typed != "für"))
      continue;
    std::size_t j = i + 1;
    while (j < words.size() && text::isOneOf(words[j].lower, kHonorifics) && !words[j].endsClause)
      ++j;
    std::vector<std::string> name;
    bool hasName = false;
    for (; j < words.size() && name.size() < 4; ++j) {
      const Word& w = words[j];
      const bool suffix = hasName && (text::isOneOf(w.lower, kCompanySuffixes) || w.text == "&");
      if (!suffix && (name.size() >= 3 || !isNameWord(w))) break;
      name.push_back(w.lower == "e.v" ? "e.V." : w.text);
      hasName = true;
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
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '%' ||
           c == '+' || c == '-';
  };
  for (const auto& w : words) {
    const auto at = w.text.find('@');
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
    const bool starts =
        first.size() >= 2 && ((first[0] == '0' && first[1] >= '0' && first[1] <= '9') ||
                              first[0] == '+' || (first[0] == '(' && first[1] == '0'));
    if (!starts || !phoneChars(first)) continue;
    std::string number;
    std::size_t digits = 0;
    for (std::size_t j = i; j < words.size(); ++j) {
      const auto part = core(words[j].raw);
      if (!phoneChars(part)) break;
      number += (number.empty() ? "" : " ") + std::string(part);
      digits += static_cast<std::size_t>(
          std::count_if(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; }));
      if (words[j].raw.size() != part.size()) break;  // a comma or dot ended the number
    }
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
    if (value > 0 && value <= 24 * 60) return Duration{value, {i, i + 1}};
  }
  return std::nullopt;
}

std::optional<std::string> findLocation(const std::vector<Word>& words) {
  for (std::size_t i = 0; i + 1 < words.size(); ++i) {
    if (words[i].lower != "in" && words[i].lower != "im") continue;
    const Word& place = words[i + 1];
    if (!isNameWord(place)) continue;
    return place.text;
  }
  return std::nullopt;
}

}  // namespace rivo::backend
