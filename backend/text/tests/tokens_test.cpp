#include "tokens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rivo::text {
namespace {

// A token as the table writes it: its kind's letter (w, n, s), a blank before it or not, its text.
std::string shown(const Token& t) {
  const char kind = t.kind == Token::Kind::Word ? 'w' : t.kind == Token::Kind::Number ? 'n' : 's';
  return std::string(1, kind) + (t.spaceBefore ? " " : "") + t.text;
}

TEST(Tokens, WordsNumbersSignsAndTheBlanksBetween) {
  struct Case {
    std::string text;
    std::vector<std::string> tokens;
  };
  const std::vector<Case> cases = {
      {"", {}},
      {" \t\n", {}},
      {"am 14.03. – grüße!", {"wam", "n 14", "s.", "n03", "s.", "s –", "w grüße", "s!"}},
      {"14uhr", {"n14", "wuhr"}},
      {"Straße, Ärger", {"wStraße", "s,", "w Ärger"}},
      {"a\u00A0b\u2003c", {"wa", "w b", "w c"}},  // no-break and em spaces are blanks
      {"ab\xff"
       "cd",
       {"wab", "w cd"}},  // a byte that is no UTF-8 separates like a blank
      {"x1y", {"wx", "n1", "wy"}},
      {"١٢", {"s١", "s٢"}},  // only ASCII digits make numbers
      {"(12.03.)", {"s(", "n12", "s.", "n03", "s.", "s)"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> got;
    for (const auto& t : tokenize(c.text)) got.push_back(shown(t));
    EXPECT_EQ(got, c.tokens) << c.text;
  }
}

TEST(Tokens, OffsetsPointIntoTheInput) {
  const std::string text = "am 14.03. Übermorgen";
  for (const auto& t : tokenize(text)) EXPECT_EQ(text.substr(t.offset, t.text.size()), t.text);
  EXPECT_EQ(tokenize(text).back().offset, 10u);
}

TEST(Tokens, NumbersWithinBoundsAndDigits) {
  const auto t = tokenize("7 23 123 x");
  EXPECT_EQ(numberAt(t, 0, 0, 23), 7);
  EXPECT_EQ(numberAt(t, 1, 0, 23), 23);
  EXPECT_EQ(numberAt(t, 1, 0, 22), std::nullopt);
  EXPECT_EQ(numberAt(t, 2, 0, 999), std::nullopt);  // three digits, two allowed
  EXPECT_EQ(numberAt(t, 2, 0, 999, 3), 123);
  EXPECT_EQ(numberAt(t, 3, 0, 9), std::nullopt);
  EXPECT_EQ(numberAt(t, 9, 0, 9), std::nullopt);
}

}  // namespace
}  // namespace rivo::text
