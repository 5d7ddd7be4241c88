/*
 * Checks that readMime turns raw message bytes into clean fields: decoded headers, addresses,
 * threading ids without brackets, the bulk mail headers and one plain UTF-8 body. A parameterised
 * suite runs body encodings and part layouts on top of the shared headers in kHead. The remaining
 * tests cover hostile or broken input, where a message must still come back with an id, one-line
 * names and, for nesting that goes too deep, a note in the body.
 */
#include "mime_reader.h"

#include <gtest/gtest.h>

namespace rivo::mail {
namespace {

TEST(MimeReader, DecodesHeadersAddressesAndThreadingIds) {
  const std::string raw =
      "From: =?UTF-8?Q?J=C3=BCrgen_M=C3=BCller?= <juergen@kunde.example>\r\n"
      "To: Vertrieb <vertrieb@firma.example>, \"Ben B.\" <ben@firma.example>\r\n"
      "Cc: Team: anna@firma.example, clara@firma.example;\r\n"
      "Subject: =?ISO-8859-1?Q?Anfrage_B=FChne?=\r\n"
      "Message-ID: <abc.123@kunde.example>\r\n"
      "In-Reply-To: <first@firma.example>\r\n"
      "References: <root@firma.example>\r\n <first@firma.example>\r\n"
      "Date: Tue, 10 Mar 2026 09:15:00 +0100\r\n"
      "Content-Type: text/plain; charset=utf-8\r\n\r\n"
      "Hallo!\r\n";
  const auto m = readMime(raw);
  EXPECT_EQ(m.from.name, "Jürgen Müller");
  EXPECT_EQ(m.from.address, "juergen@kunde.example");
  ASSERT_EQ(m.to.size(), 2u);
  EXPECT_EQ(m.to[1].address, "ben@firma.example");
  ASSERT_EQ(m.cc.size(), 2u);  // the group's members
  EXPECT_EQ(m.cc[0].address, "anna@firma.example");
  EXPECT_EQ(m.subject, "Anfrage Bühne");
  EXPECT_EQ(m.messageId, "abc.123@kunde.example");
  EXPECT_EQ(m.inReplyTo, "first@firma.example");
  EXPECT_EQ(m.references, (std::vector<std::string>{"root@firma.example", "first@firma.example"}));
  ASSERT_TRUE(m.sentAt);
  EXPECT_EQ(*m.sentAt, 1773130500);  // 2026-03-10 08:15 UTC
  EXPECT_EQ(m.bodyText, "Hallo!");
}

struct BodyCase {
  const char* name;
  // A std::string because a row may contain a NUL byte, at which a const char* would end.
  std::string raw;
  std::string expected;
};

class MimeBody : public testing::TestWithParam<BodyCase> {};

TEST_P(MimeBody, IsPlainUtf8Text) {
  const auto m = readMime(GetParam().raw);
  EXPECT_EQ(m.bodyText, GetParam().expected);
}

// Ends after a header line, without the blank line, so each user appends its own Content-Type, the
// blank line and the body.
const std::string kHead = "From: a@b.example\r\nSubject: x\r\nMessage-ID: <x@b.example>\r\n";

// What the rows pin down: in quoted-printable, "=" at a line end is a soft break, so "l=" and
// "anger" join to "langer"; byte 0x80 is the euro sign in windows-1252; the plain part wins even
// though the HTML part comes first; paragraphs are separated by a blank line and style content is
// dropped; an attached text part stays out of the body.
INSTANTIATE_TEST_SUITE_P(
    Encodings, MimeBody,
    testing::Values(
        BodyCase{"quoted_printable_latin1",
                 kHead + "Content-Type: text/plain; charset=iso-8859-1\r\n"
                         "Content-Transfer-Encoding: quoted-printable\r\n\r\n"
                         "Gr=FC=DFe aus K=F6ln, das ist ein l=\r\nanger Satz.",
                 "Grüße aus Köln, das ist ein langer Satz."},
        BodyCase{"base64_utf8",
                 kHead + "Content-Type: text/plain; charset=utf-8\r\n"
                         "Content-Transfer-Encoding: base64\r\n\r\n"
                         "U2Now7ZuZW4gR3J1w58=\r\n",
                 "Schönen Gruß"},
        BodyCase{"windows_1252_euro",
                 kHead + "Content-Type: text/plain; charset=windows-1252\r\n"
                         "Content-Transfer-Encoding: quoted-printable\r\n\r\n"
                         "Preis: 100 =80",
                 "Preis: 100 €"},
        BodyCase{"alternative_prefers_plain",
                 kHead +
                     "MIME-Version: 1.0\r\nContent-Type: multipart/alternative; boundary=XX\r\n\r\n"
                     "--XX\r\nContent-Type: text/html; charset=utf-8\r\n\r\n<p>HTML</p>\r\n"
                     "--XX\r\nContent-Type: text/plain; charset=utf-8\r\n\r\nText\r\n--XX--\r\n",
                 "Text"},
        BodyCase{"html_only_becomes_text",
                 kHead + "Content-Type: text/html; charset=utf-8\r\n\r\n"
                         "<html><head><style>p{}</style></head><body><p>Hallo&nbsp;Team,</p>"
                         "<p>bitte <b>zur&uuml;ckrufen</b>.</p></body></html>",
                 "Hallo Team,\n\nbitte zurückrufen."},
        BodyCase{"attachment_text_is_not_the_body",
                 kHead + "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=YY\r\n\r\n"
                         "--YY\r\nContent-Type: text/plain\r\n\r\nDer Text\r\n"
                         "--YY\r\nContent-Type: text/plain\r\nContent-Disposition: attachment; "
                         "filename=a.txt\r\n\r\nAnhang\r\n--YY--\r\n",
                 "Der Text"},
        BodyCase{"invalid_bytes_and_nul_are_cleaned",
                 kHead + "Content-Type: text/plain; charset=utf-8\r\n\r\nA\xff" +
                     std::string(1, '\0') + "B",
                 "A B"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(CleanUtf8, ReplacesBrokenBytesAndDropsNul) {
  // The length 4 is passed because the NUL would end the literal early. The 0xFF byte becomes
  // U+FFFD, three bytes in UTF-8, and the NUL vanishes, giving five bytes. The expected literal is
  // split because "\xbdB" would be read as one longer hex escape.
  EXPECT_EQ(cleanUtf8(std::string("A\xff\0B", 4)),
            "A\xef\xbf\xbd"
            "B");
  EXPECT_EQ(cleanUtf8("Grüße"), "Grüße");
}

TEST(MimeReader, MessageWithoutIdGetsAStableOne) {
  // Without a Message-ID the id is derived from the content: the same bytes give the same id on a
  // second read, and one more byte gives another.
  const std::string raw = "From: a@b.example\r\nSubject: ohne\r\n\r\nText";
  const auto first = readMime(raw);
  EXPECT_EQ(first.messageId, readMime(raw).messageId);
  EXPECT_NE(first.messageId, readMime(raw + "!").messageId);
  EXPECT_NE(first.messageId.find("@hash.rivo.invalid"), std::string::npos);
}

TEST(MimeReader, GarbageDoesNotCrash) {
  for (const std::string& raw :
       {std::string(), std::string("\0\0\0", 3), std::string(5000, '\n'),
        std::string("Subject: =?UTF-8?B?####?=\r\n\r\n"),
        std::string("Content-Type: multipart/mixed; boundary=\r\n\r\n--\r\n")}) {
    const auto m = readMime(raw);
    // None of these inputs carries a Message-ID, so the derived id has to work even for an empty
    // message.
    EXPECT_FALSE(m.messageId.empty());
  }
}

TEST(MimeReader, ReadsTheHeadersOfBulkMail) {
  const auto m = readMime(
      "From: news@shop.example\r\nList-Unsubscribe: <mailto:u@shop.example>\r\n"
      "Precedence: bulk\r\nAuto-Submitted: auto-generated\r\nReturn-Path: <>\r\n\r\nx");
  EXPECT_EQ(m.bulk.listUnsubscribe, "<mailto:u@shop.example>");
  EXPECT_EQ(m.bulk.precedence, "bulk");
  EXPECT_EQ(m.bulk.autoSubmitted, "auto-generated");
  EXPECT_TRUE(m.bulk.returnPathPresent);
  // The brackets are kept here, unlike in messageId. "<>" is the empty return path that bounces
  // use, and returnPathPresent tells it from a missing header.
  EXPECT_EQ(m.bulk.returnPath, "<>");
}

TEST(MimeReader, DisplayNamesAreOneLineAsSubjectsAre) {
  // Line breaks hidden in an encoded word appear only after decoding, too late for the header
  // parser to see them. Each run of whitespace must become one space and the ends be trimmed:
  // "Eve", CR, LF, "Bcc:" reads "Eve Bcc:", and a name of nothing but CR LF becomes empty. From
  // and To are both checked.
  const struct {
    const char* from;
    const char* name;
  } cases[] = {
      {"=?UTF-8?Q?Eve=0D=0ABcc=3A_x=40evil.example?= <eve@kunde.example>",
       "Eve Bcc: x@evil.example"},
      {"=?UTF-8?B?SsO8cmdlbgoKTcO8bGxlcg==?= <j@kunde.example>", "Jürgen Müller"},
      {"\"Anna\tvom  Vertrieb \" <anna@kunde.example>", "Anna vom Vertrieb"},
      {"=?UTF-8?Q?=0D=0A?= <leer@kunde.example>", ""},
  };
  for (const auto& c : cases) {
    const auto m = readMime(std::string("From: ") + c.from + "\r\nTo: " + c.from +
                            "\r\nSubject: x\r\n\r\nText");
    EXPECT_EQ(m.from.name, c.name) << c.from;
    ASSERT_EQ(m.to.size(), 1u) << c.from;
    EXPECT_EQ(m.to[0].name, c.name) << c.from;
  }
}

std::string message(const std::string& part) {
  return kHead + "MIME-Version: 1.0\r\n" + part;
}

// A part of `depth` multiparts one inside the other, `inner` at the bottom.
std::string nestedParts(int depth, const std::string& inner) {
  // Each level's Content-Type follows its parent's delimiter line and so forms the headers of the
  // child part. For depth 2 the order is b0 header, --b0, b1 header, --b1, inner, --b1--, --b0--;
  // `inner` must bring its own headers.
  std::string raw;
  for (int i = 0; i < depth; ++i) {
    raw += "Content-Type: multipart/mixed; boundary=\"b" + std::to_string(i) + "\"\r\n\r\n--b" +
           std::to_string(i) + "\r\n";
  }
  raw += inner;
  for (int i = depth - 1; i >= 0; --i) raw += "\r\n--b" + std::to_string(i) + "--\r\n";
  return raw;
}

// The tags are left open, so the text ends up inside all of them.
std::string nestedDivs(int depth) {
  std::string html;
  for (int i = 0; i < depth; ++i) html += "<div>";
  return html + "tief";
}

TEST(MimeReader, TooDeepANestingIsToldInTheBody) {
  const std::string note(kUnreadableNestingNote);
  const std::string plain = "Content-Type: text/plain\r\n\r\nHallo tief";
  const std::string html = "Content-Type: text/html\r\n\r\n";
  // The rows bracket the limits: multiparts are read at 50 levels and refused at 120, HTML is read
  // at 200 and refused at 300. Text found before the deep section is kept, with the note after a
  // blank line. The largest depths must also end in the note and not exhaust the stack.
  const struct {
    const char* name;
    std::string raw;
    std::string body;
  } cases[] = {
      {"parts_50_deep", message(nestedParts(50, plain)), "Hallo tief"},
      {"parts_150_deep", message(nestedParts(150, plain)), note},
      {"parts_beyond_gmime", message(nestedParts(1500, plain)), note},
      {"text_above_deep_parts",
       message("Content-Type: multipart/mixed; boundary=top\r\n\r\n"
               "--top\r\nContent-Type: text/plain\r\n\r\nOben\r\n--top\r\n" +
               nestedParts(120, plain) + "\r\n--top--\r\n"),
       "Oben\n\n" + note},
      {"html_200_deep", message(html + nestedDivs(200)), "tief"},
      {"html_300_deep", message(html + nestedDivs(300)), note},
      {"html_100000_deep", message(html + nestedDivs(100000)), note},
      {"html_text_before_deep", message(html + "<p>Vorher</p>" + nestedDivs(300)),
       "Vorher\n\n" + note},
      {"html_deep_in_parts", message(nestedParts(3, html + nestedDivs(400))), note},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(readMime(c.raw).bodyText, c.body) << c.name;
  }
}

}  // namespace
}  // namespace rivo::mail
