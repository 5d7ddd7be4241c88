/*
 * Checks trimming, letter case, weekday and month names and the digit test, mostly with tables in
 * which one input runs through several functions.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "german_words.h"
#include "letter_case.h"
#include "plain_text.h"

namespace rivo::text {
namespace {

TEST(TextToolkit, TrimTakesOnlyTheGivenBlanks) {
  // Without a second argument trim uses kWhiteSpace, which includes form feed and vertical tab.
  EXPECT_EQ(trim(" \t\f\vWort\r\n"), "Wort");
  // A mail line keeps a form feed or vertical tab at its edge.
  EXPECT_EQ(trim("\f Wort \v", kLineBlanks), "\f Wort \v");
  EXPECT_EQ(trim(" \r\n", kLineBlanks), "");
  EXPECT_EQ(trim(""), "");
}

TEST(TextToolkit, LetterCaseIsUnicodesAndKeepsWhatIsNoUtf8) {
  struct Case {
    std::string_view text;
    std::string_view lower;
    std::string_view capitalised;
    bool isCapitalised;
  };
  // Only the first code point may change when capitalising, so "1a" stays as it is: the digit uses
  // up the one change. The literals with \xFF are split because C and D are hex digits and would
  // be read as part of the escape.
  for (const Case& c : {
           Case{"RÜCKRUF Äpfel ÖL", "rückruf äpfel öl", "RÜCKRUF Äpfel ÖL", true},
           Case{"ẞ É Straße", "ß é straße", "ẞ É Straße", true},
           Case{"éclair", "éclair", "Éclair", false},
           Case{"übermorgen", "übermorgen", "Übermorgen", false},
           Case{"Öztürk", "öztürk", "Öztürk", true},
           Case{"1a", "1a", "1a", false},
           Case{"", "", "", false},
           Case{"\xC3", "\xC3", "\xC3", false},  // a cut sequence stays as it is
           Case{"AB\xFF"
                "CD",
                "ab\xFF"
                "cd",
                "AB\xFF"
                "CD",
                true},
       }) {
    EXPECT_EQ(lowerCase(c.text), c.lower) << c.text;
    EXPECT_EQ(capitaliseFirst(c.text), c.capitalised) << c.text;
    EXPECT_EQ(isCapitalised(c.text), c.isCapitalised) << c.text;
  }
}

// "None" differs between the two lookups: -1 for weekdays, where 0 is Sunday, and 0 for months,
// which start at 1. "Montag" finds nothing because the names are compared in lower case.
TEST(TextToolkit, WeekdayAndMonthNames) {
  struct Case {
    std::string_view word;
    int weekday;
    int month;
  };
  for (const Case& c :
       {Case{"sonntag", 0, 0}, Case{"samstag", 6, 0}, Case{"sonnabend", 6, 0},
        Case{"Montag", -1, 0}, Case{"mär", -1, 3}, Case{"maerz", -1, 3}, Case{"sept", -1, 9},
        Case{"dez", -1, 12}, Case{"mai", -1, 5}, Case{"", -1, 0}, Case{"morgen", -1, 0}}) {
    EXPECT_EQ(weekdayNumber(c.word), c.weekday) << c.word;
    // "sonntag" matters here: its number 0 must still count as a weekday.
    EXPECT_EQ(isWeekday(c.word), c.weekday >= 0) << c.word;
    EXPECT_EQ(monthNumber(c.word), c.month) << c.word;
  }
}

TEST(TextToolkit, DigitsAreNonEmptyAscii) {
  // A leading zero is allowed, as only the characters are tested and not a value.
  EXPECT_TRUE(isDigits("0123"));
  EXPECT_FALSE(isDigits(""));
  EXPECT_FALSE(isDigits("12a"));
  EXPECT_FALSE(isDigits("١٢"));  // Arabic-Indic digits are no ASCII digits
}

}  // namespace
}  // namespace rivo::text
