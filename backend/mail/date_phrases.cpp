/*
 * Scans the tokens from left to right and returns the first date that can still be an appointment.
 * At each index `dateAt` tries to read a date, then `timeNear` looks around it for a clock time or
 * a part of the day. `findDatePhrase` puts both together and drops candidates that lie in the past
 * or lack a time they need. A dropped candidate moves the scan on by one token, so a later date in
 * the same text can still win. Nothing is stored between calls; the reference time is the only
 * clock used.
 */
#include "date_phrases.h"

#include <array>
#include <charconv>
#include <string_view>

#include "german_words.h"

namespace rivo::mail {
namespace {

using Kind = Token::Kind;
using Tokens = std::vector<Token>;
namespace chr = std::chrono;

// False past the end of the tokens, like `sign` and `tight`, so callers can look ahead without a
// range check of their own. The comparison is exact and relies on lower-cased tokens.
bool word(const Tokens& t, std::size_t i, std::string_view w) {
  return i < t.size() && t[i].kind == Kind::Word && t[i].text == w;
}
bool sign(const Tokens& t, std::size_t i, char c) {
  return i < t.size() && t[i].kind == Kind::Sign && t[i].text.size() == 1 && t[i].text[0] == c;
}
// A number token from `min` to `max` with at most `maxDigits` digits.
std::optional<int> number(const Tokens& t, std::size_t i, int min, int max,
                          std::size_t maxDigits = 2) {
  // The length is checked before parsing, which keeps the value within an int and stops "2026"
  // from passing as a two-digit number.
  if (i >= t.size() || t[i].kind != Kind::Number || t[i].text.size() > maxDigits) return {};
  int v = 0;
  std::from_chars(t[i].text.data(), t[i].text.data() + t[i].text.size(), v);
  if (v < min || v > max) return {};
  return v;
}
// True when no blank stands before the token; this is what separates "14.3." from a number that
// merely follows the end of a sentence.
bool tight(const Tokens& t, std::size_t i) {
  return i < t.size() && !t[i].spaceBefore;
}

// A date as read from the text, before any check against the reference time. `last` is the index
// of its final token, from which the search for a time goes on.
struct DatePart {
  chr::year_month_day day;
  bool explicitDate = false;
  bool vague = false;
  bool needsTime = false;  // "heute" counts only with a time or a part of the day
  bool hasYear = false;
  std::size_t last = 0;
};

// The default of 9:00 with `explicitTime` false is what a date without any time gets.
struct TimePart {
  int hour = 9;
  int minute = 0;
  bool explicitTime = false;
};

// "bis (zum) 8. Januar", "spätestens Freitag": a deadline or an absence, not an appointment.
bool deadlineBefore(const Tokens& t, std::size_t i) {
  // Looks back over at most one linking word: for "bis zum 8." the first step meets "zum" and goes
  // on, the second finds "bis". A different word ends the search.
  for (std::size_t back = 1; back <= 2 && back <= i; ++back) {
    const std::size_t k = i - back;
    if (word(t, k, "bis") || word(t, k, "spätestens") || word(t, k, "zahlbar")) return true;
    if (!(word(t, k, "zum") || word(t, k, "zur") || word(t, k, "am") || word(t, k, "den"))) break;
  }
  return false;
}

std::optional<DatePart> dateAt(const Tokens& t, std::size_t i, const LocalDateTime& ref) {
  if (deadlineBefore(t, i)) return {};
  const auto refYear = static_cast<int>(ref.day.year());
  // 14.3. / 14.03.2026 / 14.03.26
  if (auto d = number(t, i, 1, 31)) {
    if (sign(t, i + 1, '.') && tight(t, i + 1)) {
      // The second dot is required, so "14.3" alone is not a date. In "14.3.2026" the tokens are
      // 14, dot, 3, dot and 2026, which puts the year at i + 4.
      if (auto m = number(t, i + 2, 1, 12);
          m && tight(t, i + 2) && sign(t, i + 3, '.') && tight(t, i + 3)) {
        DatePart p;
        p.explicitDate = true;
        p.last = i + 3;
        int year = refYear;
        // A year must follow without a blank; in "14.3. 10 Uhr" the 10 is therefore left for the
        // time. "26" fails the four-digit range and becomes 2026 in the second branch.
        if (tight(t, i + 4)) {
          if (auto y = number(t, i + 4, 2000, 2099, 4)) {
            year = *y;
            p.hasYear = true;
            p.last = i + 4;
          } else if (auto y2 = number(t, i + 4, 0, 99, 2)) {
            year = 2000 + *y2;
            p.hasYear = true;
            p.last = i + 4;
          }
        }
        if (word(t, p.last + 1, "uhr")) return {};  // "9.05 Uhr" is a time
        p.day = chr::year{year} / chr::month{static_cast<unsigned>(*m)} /
                chr::day{static_cast<unsigned>(*d)};
        // Rejects days the month does not have, such as 31.4.
        if (!p.day.ok()) return {};
        return p;
      }
      // 14. März [2026]
      const std::size_t mi = i + 2;
      if (mi < t.size() && t[mi].kind == Kind::Word) {
        if (const int m = text::monthNumber(t[mi].text); m != 0) {
          DatePart p;
          p.explicitDate = true;
          // An abbreviated month may carry its own dot, which then belongs to the date. The year
          // comes after that and, unlike in the numeric form, may follow a blank but needs four
          // digits.
          p.last = sign(t, mi + 1, '.') && tight(t, mi + 1) ? mi + 1 : mi;
          int year = refYear;
          if (auto y = number(t, p.last + 1, 2000, 2099, 4)) {
            year = *y;
            p.hasYear = true;
            p.last += 1;
          }
          p.day = chr::year{year} / chr::month{static_cast<unsigned>(m)} /
                  chr::day{static_cast<unsigned>(*d)};
          if (!p.day.ok()) return {};
          return p;
        }
      }
    }
    // A number that starts no date ends here, since the rest of the function reads words only.
    return {};
  }
  if (i >= t.size() || t[i].kind != Kind::Word) return {};
  const std::string& w = t[i].text;
  // In "guten morgen", "heute morgen" and "jeden morgen" the word means the morning, not tomorrow.
  const bool afterGreeting =
      i > 0 && (word(t, i - 1, "guten") || word(t, i - 1, "heute") || word(t, i - 1, "jeden"));
  if (w == "übermorgen") return DatePart{addDays(ref.day, 2), false, false, false, false, i};
  if (w == "morgen" && !afterGreeting)
    return DatePart{addDays(ref.day, 1), false, false, false, false, i};
  if (w == "heute") return DatePart{ref.day, false, false, true, false, i};
  if (const int wd = text::weekdayNumber(w); wd >= 0) {
    if (i > 0 && (word(t, i - 1, "letzten") || word(t, i - 1, "letzte") ||
                  word(t, i - 1, "vergangenen") || word(t, i - 1, "vergangene"))) {
      return {};
    }
    const int today = static_cast<int>(weekdayOf(ref.day).c_encoding());
    // Days until the next such weekday, with Sunday as 0 in both numbers. From Wednesday (3) to
    // Monday (1) this is (1 - 3 + 7) % 7 = 5; today's own weekday gives 0 and is moved a week
    // ahead.
    int ahead = (wd - today + 7) % 7;
    if (ahead == 0) ahead = 7;
    return DatePart{addDays(ref.day, ahead), false, false, false, false, i};
  }
  if ((w == "nächste" || w == "nächsten" || w == "kommende" || w == "kommenden") &&
      word(t, i + 1, "woche")) {
    const int today = static_cast<int>(weekdayOf(ref.day).c_encoding());
    // The Monday after the reference day: Wednesday (3) gives 5, Sunday (0) gives 1, and Monday
    // (1) gives 0, which becomes 7.
    const int toMonday = (8 - today) % 7 == 0 ? 7 : (8 - today) % 7;
    return DatePart{addDays(ref.day, toMonday), false, true, false, false, i + 1};
  }
  return {};
}

// "um 10 Uhr", "gegen 9", "14:30", "10.30 Uhr", "ab 8:15 Uhr" starting at token i.
std::optional<std::pair<TimePart, std::size_t>> timeAt(const Tokens& t, std::size_t i) {
  if (i > 0 && word(t, i - 1, "bis")) return {};  // "bis 17 Uhr im Büro" is no meeting time
  bool lead = false;
  if (word(t, i, "um") || word(t, i, "gegen") || word(t, i, "ab")) {
    lead = true;
    ++i;
  }
  auto h = number(t, i, 0, 23);
  if (!h) return {};
  TimePart time{*h, 0, true};
  std::size_t last = i;
  bool minutes = false;
  if ((sign(t, i + 1, ':') || sign(t, i + 1, '.')) && tight(t, i + 1) && tight(t, i + 2) &&
      i + 2 < t.size() && t[i + 2].text.size() == 2) {
    if (auto m = number(t, i + 2, 0, 59)) {
      time.minute = *m;
      // Only a colon proves a time by itself. "10.30" could be something else, so it needs a lead
      // word or "uhr" to get past the check below.
      minutes = sign(t, i + 1, ':');
      last = i + 2;
    }
  }
  const bool uhr = word(t, last + 1, "uhr");
  if (uhr) last += 1;
  if (!lead && !uhr && !minutes) return {};
  return std::make_pair(time, last);
}

// The parts of the day with the hour they give, in the order in which they count when several
// are named (as the page reads typed dates).
struct DayPartWord {
  std::string_view word;
  int hour;
};
constexpr std::array<DayPartWord, 10> kDayParts{{{"vormittag", 9},
                                                 {"vormittags", 9},
                                                 {"mittag", 12},
                                                 {"mittags", 12},
                                                 {"nachmittag", 14},
                                                 {"nachmittags", 14},
                                                 {"abend", 18},
                                                 {"abends", 18},
                                                 {"nachts", 22},
                                                 {"morgens", 8}}};

// The first part of the day of that order named among the tokens `from` to `to` (inclusive).
std::optional<TimePart> dayPartIn(const Tokens& t, std::size_t from, std::size_t to) {
  // The table is the outer loop, so its order decides and not the position in the text: with
  // "abends" before "vormittags", the result is 9:00.
  for (const auto& part : kDayParts) {
    for (std::size_t i = from; i <= to && i < t.size(); ++i) {
      if (word(t, i, part.word)) return TimePart{part.hour, 0, false};
    }
  }
  return {};
}

// A clock time just after the date (within a few words) or just before it ("um 10 Uhr am Montag").
std::optional<TimePart> timeNear(const Tokens& t, std::size_t first, std::size_t last,
                                 std::size_t& end) {
  // Tries the next four tokens as the start of a time and stops at the end of the sentence. Only a
  // time found here moves `end`.
  for (std::size_t i = last + 1; i < t.size() && i <= last + 4; ++i) {
    if (auto found = timeAt(t, i)) {
      end = found->second;
      return found->first;
    }
    if (sign(t, i, '.') || sign(t, i, '!') || sign(t, i, '?')) break;
  }
  for (std::size_t back = 1; back <= 4 && back <= first; ++back) {
    // The time must end before the date begins. In "ab 14.3." the lead word would otherwise turn
    // the day 14 into 14:00.
    if (auto found = timeAt(t, first - back); found && found->second < first) return found->first;
  }
  // Widens the range by up to three tokens within the sentence. If it cannot grow, `to` stays at
  // `last` and the range is empty.
  std::size_t to = last;
  while (to + 1 < t.size() && to < last + 3 && !sign(t, to + 1, '.') && !sign(t, to + 1, '!') &&
         !sign(t, to + 1, '?'))
    ++to;
  return dayPartIn(t, last + 1, to);
}

bool before(const chr::year_month_day& a, const chr::year_month_day& b) {
  return chr::sys_days{a} < chr::sys_days{b};
}

}  // namespace

std::optional<DatePhrase> findDatePhrase(const std::vector<Token>& tokens,
                                         const LocalDateTime& reference) {
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    auto part = dateAt(tokens, i, reference);
    if (!part) continue;
    std::size_t end = part->last;
    const auto time = timeNear(tokens, i, part->last, end);
    // "heute" alone says nothing about an appointment, so the scan goes on.
    if (part->needsTime && !time) continue;
    if (part->explicitDate && !part->hasYear && before(part->day, reference.day)) {
      // A date without year that has passed this year means next year, if that is soon.
      const auto next =
          chr::year_month_day{part->day.year() + chr::years{1}, part->day.month(), part->day.day()};
      // Written on 20 December, "14.1." moves to next January, 25 days ahead, and is kept. Written
      // on 10 June, "14.3." would be more than 120 days away and is skipped. `ok()` fails for 29
      // February in a common year.
      if (!next.ok() || chr::sys_days{next} - chr::sys_days{reference.day} > chr::days{120})
        continue;
      part->day = next;
    }
    if (before(part->day, reference.day)) continue;
    const TimePart clock = time.value_or(TimePart{});
    // On the reference day the time must still be ahead, and the same minute counts as passed.
    // Without a time 9:00 is compared, so a mail from 10:15 that names its own date gives no
    // result.
    if (part->day == reference.day &&
        (clock.hour * 60 + clock.minute) <= (reference.hour * 60 + reference.minute)) {
      continue;
    }
    return DatePhrase{{part->day, clock.hour, clock.minute},
                      part->explicitDate,
                      clock.explicitTime,
                      part->vague,
                      i,
                      std::max(end, part->last)};
  }
  return std::nullopt;
}

}  // namespace rivo::mail
