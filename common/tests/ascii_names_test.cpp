/*
 * Pins down the ASCII helpers and the two name checks built on them. The folding and class tests
 * make sure that bytes from 0x80 up are neither changed nor classified, which UTF-8 text relies
 * on. The name tests run tables of accepted and refused names, with the limits of length and
 * character set among them.
 */
#include <gtest/gtest.h>

#include "rivo/ascii.h"
#include "rivo/names.h"

namespace rivo {
namespace {

TEST(Ascii, FoldsOnlyAsciiLetters) {
  EXPECT_EQ(ascii::toLower("Content-TYPE"), "content-type");
  EXPECT_EQ(ascii::toLower("\xC3\x84rger"), "\xC3\x84rger");  // "Ärger": the umlaut stays
  EXPECT_EQ(ascii::toLower("@[`{"), "@[`{");                  // neighbours of the letter ranges
  EXPECT_EQ(ascii::toUpper("* search \xC3\xA4"), "* SEARCH \xC3\xA4");  // only ASCII letters change
  EXPECT_TRUE(ascii::equalsIgnoreCase("Bearer", "bEARER"));
  EXPECT_FALSE(ascii::equalsIgnoreCase("Bearer", "Bearer "));
  EXPECT_TRUE(ascii::startsWithIgnoreCase("BEARER abc", "bearer "));
  EXPECT_FALSE(ascii::startsWithIgnoreCase("Bear", "bearer"));
}

TEST(Ascii, ClassesLeaveBytesOutsideAsciiOut) {
  for (int b = 0x80; b <= 0xFF; ++b) {
    // Where char is signed, 0x80 becomes -128; isControl has to compare it as unsigned, or it
    // would fall below 0x20 and count as a control character.
    const char c = static_cast<char>(b);
    EXPECT_FALSE(ascii::isAlnum(c) || ascii::isSpace(c) || ascii::isControl(c)) << b;
    EXPECT_EQ(ascii::hexDigitValue(c), -1) << b;
  }
  EXPECT_TRUE(ascii::isControl('\0'));
  EXPECT_TRUE(ascii::isControl('\x7F'));
  EXPECT_FALSE(ascii::isControl(' '));
  EXPECT_EQ(ascii::hexDigitValue('f'), 15);
  EXPECT_EQ(ascii::hexDigitValue('F'), 15);
  EXPECT_EQ(ascii::hexDigitValue('g'), -1);
}

TEST(Names, PlainNames) {
  struct Case {
    std::string name;
    bool plain;
  };
  // The 63 and 64 byte names sit on either side of kMaxPlainNameBytes. The last case passes its
  // length, since a bare literal would end at the NUL and test only "a".
  const Case cases[] = {
      {"leads", true},
      {"lead_activities", true},
      {"_x1", true},
      {"1st", true},
      {std::string(63, 'a'), true},
      {std::string(64, 'a'), false},
      {"", false},
      {"a b", false},
      {"a;drop", false},
      {"a\"b", false},
      {"m\xC3\xBCller", false},
      {"a-b", false},
      {std::string("a\0", 2), false},
  };
  for (const Case& c : cases) EXPECT_EQ(isPlainName(c.name), c.plain) << c.name;
}

TEST(Names, UriSchemes) {
  struct Case {
    std::string scheme;
    bool valid;
  };
  // "1abc" and "+a" hold only permitted characters; they fail solely because the first one must be
  // a letter.
  const Case cases[] = {
      {"belura", true}, {"web+app", true}, {"a1.b-c", true}, {"HTTPS", true}, {"", false},
      {"1abc", false},  {"+a", false},     {"a b", false},   {"a:b", false},  {"\xC3\xA4", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isUriScheme(c.scheme), c.valid) << c.scheme;
}

}  // namespace
}  // namespace rivo
