/*
 * Parses media types into one normalised form, checks the reason given for each refusal, and
 * derives from a stored type how it is served. Serving builds on parsing: a stored type that does
 * not parse is served as plain bytes for download. The tests are tables of input and expected
 * outcome, so a new case is usually one more row.
 */
#include "media_type.h"

#include <gtest/gtest.h>

#include "storage_names.h"

namespace rivo::backend {
namespace {

TEST(MediaType, ParsesToOneWrittenForm) {
  // Type, subtype and parameter names are lowered, but values keep their case, so UTF-8 and utf-8
  // stay different texts. Quotes remain only where the value needs them: "opus" loses them, "a b"
  // and an empty value keep them. Inside quotes a backslash stands for the character after it, so
  // \d becomes d, while a quote or a backslash is escaped again on writing. Empty parameters are
  // dropped, repeated ones kept in order.
  const struct {
    std::string text;
    std::string written;
  } cases[] = {
      {"application/pdf", "application/pdf"},
      {"Application/PDF", "application/pdf"},
      {"  text/plain ; charset=UTF-8  ", "text/plain;charset=UTF-8"},
      {"text/plain;\tCharset=utf-8", "text/plain;charset=utf-8"},
      {"audio/webm;codecs=opus", "audio/webm;codecs=opus"},
      {"audio/webm; codecs=\"opus\"", "audio/webm;codecs=opus"},
      {"text/plain;x=\"a b\"", "text/plain;x=\"a b\""},
      {"text/plain;x=\"a\\\"b\\\\c\\d\"", "text/plain;x=\"a\\\"b\\\\cd\""},
      {"text/plain;x=\"\"", "text/plain;x=\"\""},
      {"text/plain;;a=1; ;", "text/plain;a=1"},
      {"text/plain;a=1;a=2", "text/plain;a=1;a=2"},
      {"image/svg+xml", "image/svg+xml"},
      {"application/vnd.openxmlformats-officedocument.wordprocessingml.document",
       "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
      {"text/plain;charset=UTF-8", "text/plain;charset=UTF-8"},
      {"*/*", "*/*"},
  };
  for (const auto& c : cases) {
    const auto parsed = parseMediaType(c.text);
    ASSERT_TRUE(parsed) << c.text << ": " << parsed.error();
    EXPECT_EQ(parsed.value().text(), c.written) << c.text;
    // The written form reads back as itself.
    const auto again = parseMediaType(parsed.value().text());
    ASSERT_TRUE(again) << c.written;
    EXPECT_EQ(again.value().text(), c.written);
  }
}

TEST(MediaType, KeepsTypeSubtypeAndParametersApart) {
  const auto parsed = parseMediaType("Text/Plain; Charset=\"UTF-8\"; format=flowed");
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed.value().type, "text");
  EXPECT_EQ(parsed.value().subtype, "plain");
  EXPECT_EQ(parsed.value().essence(), "text/plain");
  // A list of pairs and not a map, so order counts and a name may occur twice. The quotes around
  // UTF-8 are not part of the value.
  const std::vector<std::pair<std::string, std::string>> parameters{{"charset", "UTF-8"},
                                                                    {"format", "flowed"}};
  EXPECT_EQ(parsed.value().parameters, parameters);
}

TEST(MediaType, RefusesWhatIsNoSingleMediaType) {
  // The problem is a fragment the error message must contain, which ties each input to its reason
  // and not just to some refusal. A comma is refused even inside quotes, since a reader that
  // splits lists at commas would see two types. The entry with an explicit length of 11 is the ten
  // characters of text/plain plus a zero byte, which a plain literal would lose.
  const struct {
    std::string text;
    std::string problem;
  } cases[] = {
      {"", "empty"},
      {" \t ", "empty"},
      {"pdf", "type/subtype"},
      {"/pdf", "type/subtype"},
      {"text/", "type/subtype"},
      {"text /html", "type/subtype"},
      {"text/ html", "type/subtype"},
      {"te(xt/plain", "type/subtype"},
      {"text/html extra", "\";\" parameter"},
      {"text/pla\"in\"", "\";\" parameter"},
      {"text/plain;x=a b", "\";\" parameter"},
      {"application/pdf;x=1,text/html", "comma"},
      {"text/html, application/pdf", "comma"},
      {"application/pdf,", "comma"},
      {"text/plain;x=\"a,b\"", "comma"},
      {"text/html;text/plain", "name=value"},
      {"text/plain;charset", "name=value"},
      {"text/plain;=utf-8", "name=value"},
      {"text/plain;charset = utf-8", "name=value"},
      {"text/plain;charset=", "no value"},
      {"text/plain;charset= utf-8", "no value"},
      {"text/plain;x=\"open", "not closed"},
      {"text/plain;x=\"a\\", "not closed"},
      {"text/html\r\nSet-Cookie: a=b", "printable"},
      {std::string("text/plain\0", 11), "printable"},
      {"text/plain;x=\"\xc3\xa4\"", "printable"},
      {"text/" + std::string(300, 'a'), "255 bytes"},
  };
  for (const auto& c : cases) {
    const auto parsed = parseMediaType(c.text);
    // The message is built only when the assertion fails, that is when parsing succeeded, so
    // value() is there to be read.
    ASSERT_FALSE(parsed) << c.text << " parsed as " << parsed.value().text();
    EXPECT_NE(parsed.error().find(c.problem), std::string::npos)
        << c.text << ": " << parsed.error();
  }
}

TEST(MediaType, TheServedFormAndItsHeadersComeFromTheParsedType) {
  // Being shown in place and being sandboxed are separate decisions: plain text, images and audio
  // get both, while PDF is the one type here that goes without the sandbox. The comparison is on
  // the whole parsed type, so application/pdfx and application/pdf+html gain nothing from starting
  // like a PDF. Markup in a parameter of image/png is kept in the header, but the type remains an
  // image and sandboxed.
  const struct {
    std::string stored;
    std::string contentType;
    bool shownInline;
    bool sandboxed;
  } cases[] = {
      {"application/pdf", "application/pdf", true, false},
      {"APPLICATION/PDF; x=1", "application/pdf;x=1", true, false},
      {"application/pdfx", "application/pdfx", false, true},
      {"application/pdf+html", "application/pdf+html", false, true},
      {"application/pdf;x=1,text/html", "application/octet-stream", false, true},
      {"application/pdf, text/html", "application/octet-stream", false, true},
      {"text/plain; charset=utf-8", "text/plain;charset=utf-8", true, true},
      {"text/plain,text/html", "application/octet-stream", false, true},
      {"text/html;text/plain", "application/octet-stream", false, true},
      {"text/html", "text/html", false, true},
      {"image/svg+xml", "image/svg+xml", false, true},
      {"image/png;x=\"<svg onload=alert(1)>\"", "image/png;x=\"<svg onload=alert(1)>\"", true,
       true},
      {"audio/webm;codecs=opus", "audio/webm;codecs=opus", true, true},
      {"audio/mp4", "audio/mp4", true, true},
      {"IMAGE/JPEG", "image/jpeg", true, true},
      {"", "application/octet-stream", false, true},
      {"text/plain\r\nX-A: b", "application/octet-stream", false, true},
  };
  for (const auto& c : cases) {
    // servedType returns no error: whatever cannot be parsed falls back to
    // application/octet-stream, as a sandboxed download.
    const ServedType served = servedType(c.stored);
    EXPECT_EQ(served.contentType, c.contentType) << c.stored;
    EXPECT_EQ(served.shownInline, c.shownInline) << c.stored;
    EXPECT_EQ(served.sandboxed, c.sandboxed) << c.stored;
  }
}

}  // namespace
}  // namespace rivo::backend
