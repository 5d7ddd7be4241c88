#include "date_phrases.h"

#include <array>
#include <string_view>

#include "date_words.h"
#include "german_words.h"

namespace rivo::mail {
namespace {

using text::isSign;
using text::isTight;
using text::isWord;
using text::numberAt;
using Kind = text::Token::Kind;
using Tokens = std::vector<text::Token>;
namespace chr = std::chrono;

struct DatePart {
  chr::year_month_day day;
  bool explicitDate = false;
  bool vague = false;
  bool needsTime = false;  // "heute" counts only with a time or a part of the day
  bool hasYear = false;
  std::size_t last = 0;
};

struct TimePart {
  int hour = 9;
  int minute = 0;
  bool explicitTime = false;
};

// "bis (zum) 8. Januar", "spätestens Freitag": a deadline or an absence, not an appointment.
bool deadlineBefore(const Tokens& t, std::size_t i) {
  for (std::size_t back = 1; back <= 2 && back <= i; ++back) {
    const std::size_t k = i - back;
    if (isWord(t, k, "bis") || isWord(t, k, "spätestens") || isWord(t, k, "zahlbar")) return true;
    if (!(isWord(t, k, "zum") || isWord(t, k, "zur") || isWord(t, k, "am") || isWord(t, k, "den")))
      break;
  }
  return false;
}

std::optional<DatePart> calendarDay(int year, int month, int day, DatePart p) {
  p.explicitDate = true;
  p.day = chr::year{year} / chr::month{static_cast<unsigned>(month)} /
          chr::day{static_cast<unsigned>(day)};
  if (!p.day.ok()) return {};
  return p;
}

std::optional<DatePart> dateAt(const Tokens& t, std::size_t i, const LocalDateTime& ref) {
  if (deadlineBefore(t, i)) return {};
  const auto refYear = static_cast<int>(ref.day.year());
  // 14.3. / 14.03.2026 / 14.03.26
  if (const auto numeric = text::numericDateAt(t, i)) {
    if (isWord(t, numeric->last + 1, "uhr")) return {};  // "9.05 Uhr" is a time
    DatePart p;
    p.hasYear = numeric->year.has_value();
    p.last = numeric->last;
    return calendarDay(numeric->year.value_or(refYear), numeric->month, numeric->day, p);
  }
  if (const auto d = numberAt(t, i, 1, 31)) {
    // 14. März [2026]
    const std::size_t mi = i + 2;
    if (!isSign(t, i + 1, '.') || !isTight(t, i + 1) || mi >= t.size() || t[mi].kind != Kind::Word)
      return {};
    const int m = text::monthNumber(t[mi].text);
    if (m == 0) return {};
    DatePart p;
    p.last = isSign(t, mi + 1, '.') && isTight(t, mi + 1) ? mi + 1 : mi;
    int year = refYear;
    if (auto y = numberAt(t, p.last + 1, 2000, 2099, 4)) {
      year = *y;
      p.hasYear = true;
      p.last += 1;
    }
    return calendarDay(year, m, *d, p);
  }
  if (i >= t.size() || t[i].kind != Kind::Word) return {};
  const std::string& w = t[i].text;
  if (const auto offset = text::dayOffset(w)) {
    // "guten Morgen", "heute morgen", "jeden Morgen" name no day.
    if (*offset == 1 && i > 0 &&
        (isWord(t, i - 1, "guten") || isWord(t, i - 1, "heute") || isWord(t, i - 1, "jeden")))
      return {};
    return DatePart{addDays(ref.day, *offset), false, false, *offset == 0, false, i};
  }
  if (const int wd = text::weekdayNumber(w); wd >= 0) {
    if (i > 0 && (isWord(t, i - 1, "letzten") || isWord(t, i - 1, "letzte") ||
                  isWord(t, i - 1, "vergangenen") || isWord(t, i - 1, "vergangene"))) {
      return {};
    }
    const int today = static_cast<int>(weekdayOf(ref.day).c_encoding());
    int ahead = (wd - today + 7) % 7;
    if (ahead == 0) ahead = 7;
    return DatePart{addDays(ref.day, ahead), false, false, false, false, i};
  }
  if ((w == "nächste" || w == "nächsten" || w == "kommende" || w == "kommenden") &&
      isWord(t, i + 1, "woche")) {
    const int today = static_cast<int>(weekdayOf(ref.day).c_encoding());
    const int toMonday = (8 - today) % 7 == 0 ? 7 : (8 - today) % 7;
    return DatePart{addDays(ref.day, toMonday), false, true, false, false, i + 1};
  }
  return {};
}

// "um 10 Uhr", "gegen 9", "14:30", "10.30 Uhr", "ab 8:15 Uhr" starting at token i. A mail's
// "um 10" or "gegen 9" is a time too, where the page wants "Uhr".
std::optional<std::pair<TimePart, std::size_t>> timeAt(const Tokens& t, std::size_t i) {
  if (i > 0 && isWord(t, i - 1, "bis")) return {};  // "bis 17 Uhr im Büro" is no meeting time
  bool lead = false;
  if (isWord(t, i, "um") || isWord(t, i, "gegen") || isWord(t, i, "ab")) {
    lead = true;
    ++i;
  }
  const auto clock = text::clockTimeAt(t, i);
  if (!clock || (!lead && !clock->uhr && clock->separator != ':')) return {};
  return std::make_pair(TimePart{clock->hour, clock->minute, true}, clock->last);
}

// The part of the day that counts among the tokens `from` to `to` (inclusive).
std::optional<TimePart> dayPartIn(const Tokens& t, std::size_t from, std::size_t to) {
  std::optional<std::size_t> best;
  for (std::size_t i = from; i <= to && i < t.size(); ++i) {
    if (t[i].kind != Kind::Word) continue;
    const auto rank = text::dayPartRank(t[i].text);
    if (rank && (!best || *rank < *best)) best = rank;
  }
  if (!best) return {};
  return TimePart{text::kDayParts[*best].hour, 0, false};
}

// A clock time just after the date (within a few words) or just before it ("um 10 Uhr am Montag").
std::optional<TimePart> timeNear(const Tokens& t, std::size_t first, std::size_t last,
                                 std::size_t& end) {
  for (std::size_t i = last + 1; i < t.size() && i <= last + 4; ++i) {
    if (auto found = timeAt(t, i)) {
      end = found->second;
      return found->first;
    }
    if (isSign(t, i, '.') || isSign(t, i, '!') || isSign(t, i, '?')) break;
  }
  for (std::size_t back = 1; back <= 4 && back <= first; ++back) {
    if (auto found = timeAt(t, first - back); found && found->second < first) return found->first;
  }
  std::size_t to = last;
  while (to + 1 < t.size() && to < last + 3 && !isSign(t, to + 1, '.') && !isSign(t, to + 1, '!') &&
         !isSign(t, to + 1, '?'))
    ++to;
  return dayPartIn(t, last + 1, to);
}

bool before(const chr::year_month_day& a, const chr::year_month_day& b) {
  return chr::sys_days{a} < chr::sys_days{b};
}

}  // namespace

std::optional<DatePhrase> findDatePhrase(const std::vector<text::Token>& tokens,
                                         const LocalDateTime& reference) {
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    auto part = dateAt(tokens, i, reference);
    if (!part) continue;
    std::size_t end = part->last;
    const auto time = timeNear(tokens, i, part->last, end);
    if (part->needsTime && !time) continue;
    if (part->explicitDate && !part->hasYear && before(part->day, reference.day)) {
      // A date without year that has passed this year means next year, if that is soon.
      const auto next =
          chr::year_month_day{part->day.year() + chr::years{1}, part->day.month(), part->day.day()};
      if (!next.ok() || chr::sys_days{next} - chr::sys_days{reference.day} > chr::days{120})
        continue;
      part->day = next;
    }
    if (before(part->day, reference.day)) continue;
    const TimePart clock = time.value_or(TimePart{});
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
