// Outside input the gateway reads before any handler: JSON bodies and their nesting, channel
// messages with their field types, HTTP requests from raw bytes, the Range header, UTF-8 checks,
// stored types.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "http_server.h"
#include "json_body.h"
#include "range_header.h"
#include "rate_limiter.h"
#include "realtime_message.h"
#include "storage_names.h"

namespace rivo::backend {
namespace {

// nested(2) gives "[[]]": valid JSON whose depth equals the argument.
std::string nested(std::size_t levels) {
  return std::string(levels, '[') + std::string(levels, ']');
}

TEST(JsonBody, RefusesNestingPastTheLimitBeforeParsing) {
  struct Case {
    std::string text;
    bool ok;
  };
  // Objects and arrays count towards the same limit of 64: an object around nested(63) is exactly
  // 64 deep and passes, around nested(64) it is 65 and fails. The 60000 levels stand for input
  // that could exhaust the stack of a recursive reader, which is why depth is checked first. The
  // unfinished object is shallow and fails in the parser itself.
  const Case cases[] = {
      {nested(64), true},
      {nested(65), false},
      {nested(60000), false},
      {"{\"a\":" + nested(63) + "}", true},
      {"{\"a\":" + nested(64) + "}", false},
      // Brackets inside strings do not count, escaped quotes do not end the string.
      {"[\"" + std::string(100, '[') + "\\\"" + std::string(100, '{') + "\"]", true},
      {"{\"a\":", false},
      {"", false},
  };
  for (const auto& c : cases) {
    // Only the first 40 characters go into the message, as one of the texts is 120000 long.
    EXPECT_EQ(static_cast<bool>(parseJsonText(c.text)), c.ok) << c.text.substr(0, 40);
  }
}

TEST(JsonBody, FunctionArgumentsOfTheWrongJsonTypeAreNamed) {
  struct Case {
    const char* value;
    const char* type;
    // Empty when the argument may be passed on, otherwise the words that describe what was sent.
    std::optional<std::string> mismatch;
  };
  // For array types the elements are checked too, by the rules of the element type: [1] is wrong
  // for text[] but [1,"2"] is fine for integer[], because integers may also arrive as strings. A
  // string is accepted for text[] since PostgreSQL reads its own array notation, such as {a,b}.
  // null passes both as a value and as an element.
  const Case cases[] = {
      {R"("a")", "text", std::nullopt},
      {"null", "text", std::nullopt},
      {"{}", "text", "an object"},
      {"[]", "character varying", "an array"},
      {"12", "text", "a number"},
      {"true", "citext", "a boolean"},
      // Other types read numbers, booleans and strings themselves, never objects or arrays.
      {"12", "integer", std::nullopt},
      {R"("12")", "numeric", std::nullopt},
      {"true", "boolean", std::nullopt},
      {R"({"a":1})", "uuid", "an object"},
      {"[1]", "timestamp with time zone", "an array"},
      // json and jsonb take anything, a text included.
      {R"({"a":[1]})", "jsonb", std::nullopt},
      {R"("x")", "json", std::nullopt},
      {R"(["a",null])", "text[]", std::nullopt},
      {R"("{a,b}")", "text[]", std::nullopt},
      {R"(["a",{}])", "text[]", "an array holding an object"},
      {R"([1])", "text[]", "an array holding a number"},
      {R"([1,"2"])", "integer[]", std::nullopt},
      {R"([[1]])", "integer[]", "an array holding an array"},
      {R"([{"a":1},2])", "jsonb[]", std::nullopt},
      {"{}", "text[]", "an object"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(argumentTypeMismatch(nlohmann::json::parse(c.value), c.type), c.mismatch)
        << c.value << " for " << c.type;
  }
}

TEST(ChannelMessage, DropsFieldsOfTheWrongType) {
  // One wrong field drops the whole message; nothing is converted, so a numeric topic is not
  // turned into text.
  const char* dropped[] = {
      R"({"event":"heartbeat","topic":1,"ref":"1"})",
      R"({"event":7,"topic":"t"})",
      R"({"topic":"t"})",
      R"({"event":"heartbeat","ref":{"a":1}})",
      R"({"event":"heartbeat","join_ref":[]})",
      R"({"event":"phx_join","payload":"x"})",
      "null",
      "[]",
      "\"text\"",
      "not json",
  };
  for (const char* text : dropped) EXPECT_FALSE(parseChannelMessage(text)) << text;
  // A null join_ref counts as absent, unlike the empty array above.
  auto ok =
      parseChannelMessage(R"({"event":"heartbeat","topic":"phoenix","ref":"3","join_ref":null})");
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->topic, "phoenix");
  EXPECT_EQ(ok->ref, "3");
  // No payload was sent, yet it reads as an object, so callers can look up fields without a check
  // of their own.
  EXPECT_TRUE(ok->payload.is_object());
}

TEST(ChannelMessage, JoinPayloadsAreCheckedFieldByField) {
  struct Case {
    const char* payload;
    bool ok;
  };
  // Everything in a join payload is optional, hence the empty object passes, but what is present
  // must have the right type down to the fields of each change entry.
  const Case cases[] = {
      {R"({})", true},
      {R"({"config":{"postgres_changes":[{"event":"*","schema":"public","table":"t","filter":"a=eq.1"}]}})",
       true},
      {R"({"config":"x"})", false},
      {R"({"config":{"postgres_changes":"x"}})", false},
      {R"({"config":{"postgres_changes":[1]}})", false},
      {R"({"config":{"postgres_changes":[{"table":5}]}})", false},
      {R"({"access_token":7})", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(static_cast<bool>(parseJoinPayload(nlohmann::json::parse(c.payload), 16)), c.ok)
        << c.payload;
  }
  // The second argument bounds the number of change entries. Three against a bound of 2 refuse the
  // whole payload instead of being cut to the first two.
  const auto many = nlohmann::json::parse(R"({"config":{"postgres_changes":[{},{},{}]}})");
  EXPECT_FALSE(parseJoinPayload(many, 2));
}

TEST(RequestText, ReadsOneCompleteRequestWithinItsLimit) {
  // The limit of 16 applies to the body: the whole request is far longer and is still accepted.
  auto r = readRequestText(
      "POST /rest/v1/rpc/f?a=1 HTTP/1.1\r\nHost: x\r\nAPIKey: k\r\n"
      "Content-Length: 2\r\n\r\n{}",
      16);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->method, "POST");
  EXPECT_EQ(r->path, "/rest/v1/rpc/f");
  EXPECT_EQ(r->query, "a=1");
  // Sent as "APIKey", so header names are found regardless of case.
  EXPECT_EQ(r->header("apikey"), "k");
  EXPECT_EQ(r->body, "{}");
  // Announces 20 bytes, which is above the limit and also more than the two that follow.
  EXPECT_FALSE(readRequestText("POST / HTTP/1.1\r\nContent-Length: 20\r\n\r\n{}", 16));
  // The blank line that ends the headers is missing, so the request is incomplete.
  EXPECT_FALSE(readRequestText("GET / HTTP/1.1\r\nHost: x\r\n", 16));
  EXPECT_FALSE(readRequestText("NOT HTTP\r\n\r\n", 16));
  // A final chunk without its closing line is incomplete, not a parser assertion.
  EXPECT_FALSE(readRequestText(
      "POST /s HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\nx: y\r\n\r\n0\r\n", 16));
  auto chunked = readRequestText(
      "POST /s HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\n", 16);
  ASSERT_TRUE(chunked);
  // The chunk sizes and line ends are gone; only the two bytes of data remain.
  EXPECT_EQ(chunked->body, "{}");
}

TEST(RangeHeader, ReadsRowPositionsAndIgnoresWhatIsNoRange) {
  struct Case {
    std::string header;
    bool accepted;
    std::optional<std::int64_t> from;
    std::optional<std::int64_t> to;
  };
  // An unusable header is accepted and leaves both ends unset, while a number too large for 64
  // bits is refused: twenty nines exceed the maximum of about 9.2 * 10^18. In the last case the
  // start is already stored when the end fails, so the options must not be used after a false
  // return.
  const Case cases[] = {
      {"0-24", true, 0, 24},
      {"25-", true, 25, std::nullopt},
      {"7-7", true, 7, 7},
      // An end before the start, or an end that is no number, leaves the end open.
      {"10-5", true, 10, std::nullopt},
      {"10-5x", true, 10, std::nullopt},
      // No range at all: as if the header were absent.
      {"", true, std::nullopt, std::nullopt},
      {"items", true, std::nullopt, std::nullopt},
      {"-5", true, std::nullopt, std::nullopt},
      {"x-5", true, std::nullopt, std::nullopt},
      // Numbers past a row position are refused rather than wrapped.
      {"99999999999999999999-", false, std::nullopt, std::nullopt},
      {"0-99999999999999999999", false, 0, std::nullopt},
  };
  for (const auto& c : cases) {
    // Fresh for each case, because the parser fills in the options it is given and values of the
    // case before would remain.
    ReadOptions options;
    EXPECT_EQ(parseRangeHeader(c.header, options), c.accepted) << c.header;
    EXPECT_EQ(options.rangeFrom, c.from) << c.header;
    EXPECT_EQ(options.rangeTo, c.to) << c.header;
  }
}

TEST(RateLimiter, TakesPlacesAtomicallyAndGivesThemBack) {
  RateLimiter limiter;
  const auto minute = std::chrono::minutes(1);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.take("k", 3, minute));
  // The refused attempt takes no place: if it counted, the single giveBack below would only undo
  // it, and the next take would fail.
  EXPECT_FALSE(limiter.take("k", 3, minute));
  limiter.giveBack("k");
  EXPECT_TRUE(limiter.take("k", 3, minute));
  // Places are counted per key, so the full "k" does not affect this one.
  EXPECT_TRUE(limiter.take("other", 3, minute));
}

TEST(StoredTypes, OnlyTypesThatCannotRunScriptAreShownInPlace) {
  for (const char* shown : {"image/png", "IMAGE/JPEG", "application/pdf",
                            "text/plain; charset=utf-8", "audio/mpeg", "video/mp4"})
    EXPECT_TRUE(isInlineSafeType(shown)) << shown;
  // SVG and XHTML can carry script although one is an image and the other a document, so they are
  // offered for download.
  for (const char* download : {"text/html", "image/svg+xml", "application/javascript",
                               "application/xhtml+xml", "text/xml", "application/octet-stream", ""})
    EXPECT_FALSE(isInlineSafeType(download)) << download;
  // Only the part after the last slash becomes the file name. It is sent twice, as a plain quoted
  // name and in the encoded form that can also carry characters outside ASCII.
  EXPECT_EQ(attachmentDisposition("a/b/Bericht.html"),
            "attachment; filename=\"Bericht.html\"; filename*=UTF-8''Bericht.html");
}

}  // namespace
}  // namespace rivo::backend
