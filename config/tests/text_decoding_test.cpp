/*
 * Checks percentDecode and utf8Lossy with pairs of input and expected output. In these cases
 * malformed input still yields text: a broken percent sequence stays as it is, and invalid UTF-8
 * is replaced.
 */
#include "rivo/config/text_decoding.h"

#include <gtest/gtest.h>

namespace rivo::config {
namespace {

TEST(PercentDecode, DecodesPairsOfHexDigitsOnly) {
  struct Case {
    const char* in;
    std::string out;
  };
  // In "%%41" the first percent sign has no two hex digits after it, so it stays, and "%41" then
  // becomes "A".
  const Case cases[] = {
      {"/a%2Fb", "/a/b"}, {"%2e%2E", ".."},   {"100%", "100%"},
      {"%4", "%4"},       {"%zz%41", "%zzA"}, {"%C3%A9", "\xC3\xA9"},
      {"", ""},           {"%%41", "%A"},     {"%00", std::string(1, '\0')},
  };
  for (const Case& c : cases) EXPECT_EQ(percentDecode(c.in), c.out) << c.in;
}

TEST(Utf8Lossy, ReplacesEachMaximalInvalidSubpart) {
  struct Case {
    std::string in;
    std::string out;
  };
  const std::string r = "\xEF\xBF\xBD";
  // E2 82 is a valid start of a character and gives one replacement. A0 may not follow ED, so
  // there each byte is replaced singly. Literals are split after an escape where the next letter
  // would be read as a hex digit.
  const Case cases[] = {
      {"plain", "plain"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"a\xFF"
       "b",
       "a" + r + "b"},
      {"\xC3", r},      // truncated at the end
      {"\xE2\x82", r},  // one subpart for the truncated three-byte form
      {"\xE2\x82"
       "A",
       r + "A"},
      {"\xC0\xAF", r + r},                  // overlong: every byte replaced
      {"\xED\xA0\x80", r + r + r},          // surrogate
      {"\xF4\x90\x80\x80", r + r + r + r},  // above U+10FFFF
      {"\x80\x80", r + r},
  };
  for (const Case& c : cases) EXPECT_EQ(utf8Lossy(c.in), c.out);
}

}  // namespace
}  // namespace rivo::config
