/*
 * Checks the two percent decoders against each other's policy: the lenient one keeps a malformed
 * escape as text, the strict one returns nothing for the whole input.
 */
#include "rivo/percent_decoding.h"

#include <gtest/gtest.h>

namespace rivo {
namespace {

TEST(PercentDecode, DecodesPairsOfHexDigitsOnly) {
  struct Case {
    const char* in;
    std::string out;
  };
  // In "%%41" the first "%" has no hex digit after it and stays, then "%41" decodes to "A".
  // "%252e" stops at "%2e" because decoded bytes are not scanned again.
  const Case cases[] = {
      {"/a%2Fb", "/a/b"}, {"%2e%2E", ".."},   {"100%", "100%"},
      {"%4", "%4"},       {"%zz%41", "%zzA"}, {"%C3%A9", "\xC3\xA9"},
      {"", ""},           {"%%41", "%A"},     {"%00", std::string(1, '\0')},
      {"a+b", "a+b"},     {"%252e", "%2e"},
  };
  for (const Case& c : cases) EXPECT_EQ(percentDecode(c.in), c.out) << c.in;
}

TEST(PercentDecodeStrict, RefusesLoneEscapesAndTurnsPlusIntoBlankOnRequest) {
  struct Case {
    const char* in;
    PlusSign plus;
    std::optional<std::string> out;
  };
  // "%2B" yields "+" even with PlusSign::Space, as only a literal plus turns into a blank.
  const Case cases[] = {
      {"a%20b", PlusSign::Space, "a b"},
      {"a+b", PlusSign::Space, "a b"},
      {"a+b", PlusSign::Keep, "a+b"},
      {"%2B", PlusSign::Space, "+"},
      {"M%C3%BCller", PlusSign::Space, "M\xC3\xBCller"},
      {"", PlusSign::Space, ""},
      {"100%", PlusSign::Space, std::nullopt},
      {"%4", PlusSign::Space, std::nullopt},
      {"%zz", PlusSign::Space, std::nullopt},
      {"%4g", PlusSign::Keep, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(percentDecodeStrict(c.in, c.plus), c.out) << c.in;
}

}  // namespace
}  // namespace rivo
