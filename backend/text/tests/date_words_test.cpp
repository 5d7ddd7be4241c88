/*
 * Checks the date and time readers with tables of inputs and expected results. The numeric date
 * and clock time cases run each text through tokenize and read from token 0, so they also depend
 * on how the text is split; the other two tests pass single words straight to the lookups. An
 * empty optional in a row means that the form must not be found.
 */
#include "date_words.h"

#include <gtest/gtest.h>

#include <string>

namespace rivo::text {
namespace {

TEST(DateWords, NumericDates) {
  struct Case {
    std::string text;  // in lower case, as the rules tokenize it
    std::optional<NumericDate> date;
  };
  // The last number in each date is a token index: "14.03.2026" splits into 14 . 03 . 2026, so it
  // ends at 4. "1.200 euro" and "014.03." fail because a day or month has at most two digits.
  const std::vector<Case> cases = {
      {"14.3.", NumericDate{14, 3, std::nullopt, 3}},
      {"14.03.2026", NumericDate{14, 3, 2026, 4}},
      {"14.03.26", NumericDate{14, 3, 2026, 4}},
      {"31.02.", NumericDate{31, 2, std::nullopt, 3}},  // whether February has it is the caller's
      {"14.03.2026 um", NumericDate{14, 3, 2026, 4}},
      {"14.03. 2026", NumericDate{14, 3, std::nullopt, 3}},
      {"14.03.123", std::nullopt},
      {"14.03", std::nullopt},
      {"14. 03.", std::nullopt},
      {"32.03.", std::nullopt},
      {"14.13.", std::nullopt},
      {"1.200 euro", std::nullopt},
      {"014.03.", std::nullopt},
      {"märz", std::nullopt},
  };
  for (const auto& c : cases) {
    // The token list is a temporary that is gone after this statement. `found` may be used further
    // down because NumericDate holds plain numbers and no view into the tokens.
    const auto found = numericDateAt(tokenize(c.text), 0);
    // An assertion that ends the test, since the lines below dereference `c.date` whenever
    // something was found.
    ASSERT_EQ(found.has_value(), c.date.has_value()) << c.text;
    if (!found) continue;
    EXPECT_EQ(found->day, c.date->day) << c.text;
    EXPECT_EQ(found->month, c.date->month) << c.text;
    EXPECT_EQ(found->year, c.date->year) << c.text;
    EXPECT_EQ(found->last, c.date->last) << c.text;
  }
}

TEST(DateWords, ClockTimes) {
  struct Case {
    std::string text;
    std::optional<ClockTime> time;
  };
  // When the part after the hour doesn't fit, the hour alone is expected with `last` at 0, as for
  // "14 : 30" with its blanks. An hour that doesn't fit gives nothing at all: 24 is out of range
  // and 123 has too many digits.
  const std::vector<Case> cases = {
      {"14:30", ClockTime{14, 30, ':', false, 2}},
      {"14:30 uhr", ClockTime{14, 30, ':', true, 3}},
      {"9.30 uhr", ClockTime{9, 30, '.', true, 3}},
      {"9.30", ClockTime{9, 30, '.', false, 2}},
      {"14 uhr", ClockTime{14, 0, 0, true, 1}},
      {"14uhr", ClockTime{14, 0, 0, true, 1}},
      {"0 uhr", ClockTime{0, 0, 0, true, 1}},
      {"9:5", ClockTime{9, 0, 0, false, 0}},     // minutes have two digits
      {"14:75", ClockTime{14, 0, 0, false, 0}},  // or are no minutes
      {"14 : 30", ClockTime{14, 0, 0, false, 0}},
      {"24 uhr", std::nullopt},
      {"123 uhr", std::nullopt},
      {"uhr", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto found = clockTimeAt(tokenize(c.text), 0);
    ASSERT_EQ(found.has_value(), c.time.has_value()) << c.text;
    if (!found) continue;
    EXPECT_EQ(found->hour, c.time->hour) << c.text;
    EXPECT_EQ(found->minute, c.time->minute) << c.text;
    EXPECT_EQ(found->separator, c.time->separator) << c.text;
    EXPECT_EQ(found->uhr, c.time->uhr) << c.text;
    EXPECT_EQ(found->last, c.time->last) << c.text;
  }
}

// The hours and the order of the page's date resolver: "vormittag" is 09:00, and of several parts
// the one first in this list counts.
TEST(DateWords, PartsOfTheDayWithTheirHourInTheirOrder) {
  struct Case {
    std::string_view word;
    std::optional<int> hour;
  };
  // Rank of the last word that had one; empty at first, so "vormittag" is compared with nothing.
  std::optional<std::size_t> previous;
  for (const Case& c :
       {Case{"vormittag", 9}, Case{"vormittags", 9}, Case{"mittag", 12}, Case{"mittags", 12},
        Case{"nachmittag", 14}, Case{"nachmittags", 14}, Case{"abend", 18}, Case{"abends", 18},
        Case{"nachts", 22}, Case{"morgens", 8}, Case{"nacht", {}}, Case{"morgen", {}},
        Case{"früh", {}}, Case{"Abend", {}}}) {
    const auto rank = dayPartRank(c.word);
    ASSERT_EQ(rank.has_value(), c.hour.has_value()) << c.word;
    if (!rank) continue;
    EXPECT_EQ(kDayParts[*rank].hour, c.hour) << c.word;
    if (previous) {
      // Strictly greater, so swapping two entries of kDayParts fails here even if their hours are
      // equal.
      EXPECT_GT(*rank, *previous) << c.word;
    }
    previous = rank;
  }
}

// Each word goes through both lookups, which shows that a relative day is no number word and the
// reverse. Digits such as "3" and words above "zwölf" are in neither list.
TEST(DateWords, RelativeDaysAndNumberWords) {
  struct Case {
    std::string_view word;
    std::optional<int> days;
    std::optional<int> number;
  };
  for (const Case& c : {Case{"heute", 0, {}}, Case{"morgen", 1, {}}, Case{"übermorgen", 2, {}},
                        Case{"gestern", {}, {}}, Case{"Morgen", {}, {}}, Case{"ein", {}, 1},
                        Case{"eins", {}, 1}, Case{"einem", {}, 1}, Case{"elf", {}, 11},
                        Case{"zwölf", {}, 12}, Case{"dreizehn", {}, {}}, Case{"3", {}, {}}}) {
    EXPECT_EQ(dayOffset(c.word), c.days) << c.word;
    EXPECT_EQ(numberWord(c.word), c.number) << c.word;
  }
}

}  // namespace
}  // namespace rivo::text
