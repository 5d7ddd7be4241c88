#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "german_case.h"
#include "german_words.h"
#include "plain_text.h"

namespace rivo::text {
namespace {

TEST(TextToolkit, TrimTakesOnlyTheGivenBlanks) {
  EXPECT_EQ(trim(" \t\f\vWort\r\n"), "Wort");
  // A mail line keeps a form feed or vertical tab at its edge.
  EXPECT_EQ(trim("\f Wort \v", kLineBlanks), "\f Wort \v");
  EXPECT_EQ(trim(" \r\n", kLineBlanks), "");
  EXPECT_EQ(trim(""), "");
}

TEST(TextToolkit, GermanCaseChangesOnlyAsciiAndUmlauts) {
  EXPECT_EQ(lowerGerman("ÄÖÜ ẞ É Straße"), "äöü ẞ É straße");
  EXPECT_EQ(capitaliseFirst("éclair"), "éclair");
  EXPECT_EQ(capitaliseFirst("ä"), "Ä");
  EXPECT_FALSE(isCapitalised("É"));
  EXPECT_FALSE(isCapitalised(std::string_view("\xC3", 1)));  // a cut sequence
}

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
    EXPECT_EQ(isWeekday(c.word), c.weekday >= 0) << c.word;
    EXPECT_EQ(monthNumber(c.word), c.month) << c.word;
  }
}

TEST(TextToolkit, DigitsAreNonEmptyAscii) {
  EXPECT_TRUE(isDigits("0123"));
  EXPECT_FALSE(isDigits(""));
  EXPECT_FALSE(isDigits("12a"));
  EXPECT_FALSE(isDigits("١٢"));  // Arabic-Indic digits are no ASCII digits
}

}  // namespace
}  // namespace rivo::text
