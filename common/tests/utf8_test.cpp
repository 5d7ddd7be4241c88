/*
 * Exercises decoding, encoding, replacement and UTF-16 counting on well-formed, truncated,
 * overlong and surrogate input. The expected lengths matter as much as the code points: they
 * decide how many replacement characters a damaged text gets and where reading resumes.
 */
#include "rivo/utf8.h"

#include <gtest/gtest.h>

namespace rivo::utf8 {
namespace {

// A std::string rather than a view, so that the tables can join it with literals by "+".
const std::string r(kReplacement);

TEST(Utf8Lossy, ReplacesEachMaximalInvalidSubpart) {
  struct Case {
    std::string in;
    std::string out;
  };
  // Some literals are split because a hex escape takes every hex digit that follows: "\xFFb" would
  // be read as one escape. For ED A0 80 the second byte exceeds the limit of 9F, so ED is replaced
  // alone, and A0 and 80, which cannot lead, follow one by one: three replacements.
  const Case cases[] = {
      {"plain", "plain"},
      {"", ""},
      {"caf\xC3\xA9", "caf\xC3\xA9"},
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {std::string("a\0b", 3), std::string("a\0b", 3)},
      {"a\xFF"
       "b",
       "a" + r + "b"},
      {"\xC3", r},      // truncated at the end
      {"\xE2\x82", r},  // one subpart for the truncated three-byte form
      {"\xE2\x82"
       "A",
       r + "A"},
      {"\xF0\x9F\x98", r},
      {"\xC0\xAF", r + r},                  // overlong: every byte replaced
      {"\xE0\x80\xAF", r + r + r},          // overlong three-byte form
      {"\xED\xA0\x80", r + r + r},          // surrogate
      {"\xF4\x90\x80\x80", r + r + r + r},  // above U+10FFFF
      {"\x80\x80", r + r},
      {"\xF8\x88\x80\x80\x80", r + r + r + r + r},
  };
  for (const Case& c : cases) EXPECT_EQ(lossy(c.in), c.out) << testing::PrintToString(c.in);
}

TEST(Utf8Decode, ReadsCodePointsAndSurrogatesOnlyWhenAllowed) {
  struct Case {
    std::string in;
    Surrogates surrogates;
    char32_t codePoint;
    std::size_t length;
    bool valid;
  };
  // Allowing surrogates lifts only the limit after ED; the overlong C0 80 stays invalid either
  // way. The truncated E2 82 reports length 2, the bytes that were still acceptable.
  const Case cases[] = {
      {"A", Surrogates::Refuse, U'A', 1, true},
      {"\xC2\x85", Surrogates::Refuse, 0x85, 2, true},
      {"\xE2\x82\xAC", Surrogates::Refuse, 0x20AC, 3, true},
      {"\xF4\x8F\xBF\xBF", Surrogates::Refuse, 0x10FFFF, 4, true},
      {"\xED\xA0\x80", Surrogates::Refuse, kReplacementCharacter, 1, false},
      {"\xED\xA0\x80", Surrogates::Allow, 0xD800, 3, true},
      {"\xED\xBF\xBF", Surrogates::Allow, 0xDFFF, 3, true},
      {"\xC0\x80", Surrogates::Allow, kReplacementCharacter, 1, false},
      {"\xE2\x82", Surrogates::Allow, kReplacementCharacter, 2, false},
  };
  for (const Case& c : cases) {
    const Sequence s = decodeFirst(c.in, c.surrogates);
    EXPECT_EQ(s.codePoint, c.codePoint) << testing::PrintToString(c.in);
    EXPECT_EQ(s.length, c.length) << testing::PrintToString(c.in);
    EXPECT_EQ(s.valid, c.valid) << testing::PrintToString(c.in);
  }
}

TEST(Utf8Encode, RoundTripsEveryLengthAndLoneSurrogates) {
  // The values lie at the edges of the encoded lengths: 0x7FF is the last two-byte form, 0x800 the
  // first of three, 0xFFFF the last of three and 0x10000 the first of four.
  for (const char32_t cp :
       {U'\0', U'A', char32_t{0x7FF}, char32_t{0x800}, char32_t{0xD800}, char32_t{0xDFFF},
        char32_t{0xFFFF}, char32_t{0x10000}, char32_t{0x10FFFF}}) {
    std::string text;
    append(text, cp);
    const Sequence s = decodeFirst(text, Surrogates::Allow);
    EXPECT_TRUE(s.valid) << static_cast<unsigned>(cp);
    EXPECT_EQ(s.codePoint, cp);
    EXPECT_EQ(s.length, text.size());
    // isValid refuses surrogates by default, so the same bytes that decoded above must fail here
    // for 0xD800 and 0xDFFF.
    EXPECT_EQ(isValid(text), !isSurrogate(cp));
  }
}

TEST(Utf16Length, CountsUnitsAsTheEngineDoes) {
  EXPECT_EQ(utf16Length(""), 0u);
  EXPECT_EQ(utf16Length("abc"), 3u);
  EXPECT_EQ(utf16Length("\xC3\xBC"), 1u);
  EXPECT_EQ(utf16Length("\xF0\x9F\x98\x80"), 2u);  // a pair
  EXPECT_EQ(utf16Length("\xED\xA0\x80"), 1u);      // a lone surrogate
  EXPECT_EQ(utf16Length("\xE2\x82"), 1u);          // one replacement character
}

}  // namespace
}  // namespace rivo::utf8
