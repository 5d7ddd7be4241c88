/*
 * Holds the JSON reader and writer to each other: text the page can produce must come back byte
 * for byte, and bad text must give an error value that names a byte position.
 */
#include "json_text.h"

#include <gtest/gtest.h>

namespace rivo::shell::ipc {

TEST(JsonText, RoundTripsWhatThePageWrites) {
  // Text as JSON.stringify writes it -> same text back.
  const char* cases[] = {
      R"({"a":1,"b":[true,false,null],"c":"x"})",
      R"({"z":1,"a":2})",   // key order kept
      R"("\ud800")",        // lone high surrogate
      R"("a\udc00b")",      // lone low surrogate
      R"("\udc00\ud800")",  // reversed pair: two lone halves
      R"("😀 äß")",
      R"("\u0001\n\t\"\\")",
      R"([-5,18446744073709551615,1.5,-0.25])",
      R"({})",
      R"([])",
  };
  for (const char* text : cases) {
    auto parsed = parseJsonText(text);
    ASSERT_TRUE(parsed) << text << ": " << parsed.error();
    // Comparing text instead of values also catches a changed key order, number format or escape.
    EXPECT_EQ(toJsonText(parsed.value()), text);
  }
}

TEST(JsonText, ReadsEscapedPairsAsOneCharacter) {
  auto parsed = parseJsonText(R"("\ud83d\ude00")");
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed.value().get<std::string>(), "😀");
  // A lone surrogate is kept as the three bytes of its code point, so U+D800 reads as ED A0 80;
  // the same bytes written raw in the input are refused below.
  EXPECT_EQ(parseJsonText(R"("\ud800")").value().get<std::string>(), "\xED\xA0\x80");
}

TEST(JsonText, RefusesBadInputWithAPosition) {
  const char* cases[] = {"",         "{",        R"({"a"})",         "[1,]", "01",
                         "1.",       "tru",      R"("\x")",          "\"a",  "[1] 2",
                         "\"\x01\"", "\"\xff\"", "\"\xED\xA0\x80\"", "1e999"};
  for (const char* text : cases) {
    auto parsed = parseJsonText(text);
    ASSERT_FALSE(parsed) << text;
    EXPECT_EQ(parsed.error().rfind("invalid JSON at byte ", 0), 0u) << parsed.error();
  }
}

TEST(JsonText, RefusesDeepNestingWithoutCrashing) {
  // Deep enough to exhaust the stack of a parser that recurses without a limit.
  const std::string deep(100000, '[');
  EXPECT_FALSE(parseJsonText(deep));
}

TEST(JsonText, WritesBinaryAsBytesAndBadUtf8AsReplacement) {
  EXPECT_EQ(toJsonText(Json::binary({1, 255})), "[1,255]");
  EXPECT_EQ(toJsonText(Json(std::string("a\xff"))), "\"a\xEF\xBF\xBD\"");
}

}  // namespace rivo::shell::ipc
