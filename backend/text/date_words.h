#pragma once
// The German date and time forms the text rules of mail and capture read, as the page's date
// resolver reads them (frontend/ui/dates/resolveGermanDateTime.ts): the relative days, numeric
// dates, clock times, the parts of the day with their hours, and numbers written as words. Each
// service keeps its own rules of what a found form means (mail resolves a date and leaves out
// deadlines and past days; capture writes a phrase for the page to resolve).
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "tokens.h"

namespace rivo::text {

// Days after today that "heute" (0), "morgen" (1) and "übermorgen" (2) name.
std::optional<int> dayOffset(std::string_view lowerWord);

struct NumericDate {
  int day = 0;              // 1–31 (whether the month has it is the caller's question)
  int month = 0;            // 1–12
  std::optional<int> year;  // four digits as written, two digits in this century
  std::size_t last = 0;     // the date's last token
};
// "14.3.", "14.03.2026" or "14.03.26" from token `i` on, written without blanks: the day at `i`,
// the month at `i + 2`, the year (if any) at `i + 4`. Followed directly by other digits it is none.
std::optional<NumericDate> numericDateAt(Tokens t, std::size_t i);

struct ClockTime {
  int hour = 0;          // 0–23
  int minute = 0;        // 0–59
  char separator = 0;    // ':' or '.' before two digits of minutes; 0 for the hour alone
  bool uhr = false;      // "uhr" follows, with a blank or without ("14uhr")
  std::size_t last = 0;  // the time's last token ("uhr" included)
};
// "14:30", "9.30" or "14" from token `i` on, each with "uhr" after it or not. Whether a form
// counts as a time without "uhr" is the caller's rule (the page takes "14:30" and "14 uhr").
std::optional<ClockTime> clockTimeAt(Tokens t, std::size_t i);

struct DayPart {
  std::string_view word;
  int hour;
};
// The parts of the day with the hour they give, in the order in which they count when several are
// named.
inline constexpr std::array<DayPart, 10> kDayParts{{{"vormittag", 9},
                                                    {"vormittags", 9},
                                                    {"mittag", 12},
                                                    {"mittags", 12},
                                                    {"nachmittag", 14},
                                                    {"nachmittags", 14},
                                                    {"abend", 18},
                                                    {"abends", 18},
                                                    {"nachts", 22},
                                                    {"morgens", 8}}};
// The place of a part of the day in kDayParts, or none for another word.
std::optional<std::size_t> dayPartRank(std::string_view lowerWord);

// The number a word names: "ein", "eine", "einer", "einem" and "eins" 1, "zwei" … "zwölf".
std::optional<int> numberWord(std::string_view lowerWord);

}  // namespace rivo::text
