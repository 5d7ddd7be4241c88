/*
 * Checks composeMail by reading its output back with readMime and by looking at the raw bytes. All
 * tests start from reply(), whose subject and body contain non-ASCII characters, so header and
 * body encoding are both exercised.
 */
#include "mail_writer.h"

#include <gtest/gtest.h>

#include "mime_reader.h"

namespace rivo::mail {
namespace {

OutgoingMail reply() {
  OutgoingMail m;
  m.from = {"Vertrieb Nord", "vertrieb@firma.example"};
  m.to = {"jana@kunde.example", "ben@kunde.example"};
  m.subject = "Re: Anfrage Bühne";
  m.bodyText = "Guten Tag,\n\nvielen Dank – wir melden uns.\n\nGrüße";
  m.messageId = "m1@firma.example";
  m.inReplyTo = "q1@kunde.example";
  m.references = {"q0@kunde.example", "q1@kunde.example"};
  m.date = 1773130500;
  return m;
}

TEST(MailWriter, WhatIsWrittenReadsBackTheSame) {
  const std::string raw = composeMail(reply());
  const auto back = readMime(raw);
  EXPECT_EQ(back.from.name, "Vertrieb Nord");
  EXPECT_EQ(back.from.address, "vertrieb@firma.example");
  ASSERT_EQ(back.to.size(), 2u);
  EXPECT_EQ(back.to[1].address, "ben@kunde.example");
  EXPECT_EQ(back.subject, "Re: Anfrage Bühne");
  EXPECT_EQ(back.messageId, "m1@firma.example");
  EXPECT_EQ(back.inReplyTo, "q1@kunde.example");
  EXPECT_EQ(back.references, reply().references);
  EXPECT_EQ(back.sentAt, 1773130500);
  EXPECT_EQ(back.bodyText, reply().bodyText);
}

TEST(MailWriter, PlainTextQuotedPrintableWithCrlf) {
  const std::string raw = composeMail(reply());
  EXPECT_NE(raw.find("Content-Type: text/plain; charset=utf-8"), std::string::npos) << raw;
  EXPECT_NE(raw.find("Content-Transfer-Encoding: quoted-printable"), std::string::npos);
  EXPECT_NE(raw.find("Subject: Re: Anfrage =?UTF-8?"),
            std::string::npos);  // the subject's umlaut is encoded
  // Mail lines end in CRLF, so each line feed must follow a carriage return. The assertion on i
  // comes first because raw[i - 1] would wrap around at index 0.
  for (std::size_t i = raw.find('\n'); i != std::string::npos; i = raw.find('\n', i + 1)) {
    ASSERT_GT(i, 0u);
    EXPECT_EQ(raw[i - 1], '\r') << "bare line feed at " << i;
  }
  // Where char is signed, a byte such as 0xC3 is negative and would pass as less than 0x80 without
  // the cast.
  for (char c : raw) EXPECT_LT(static_cast<unsigned char>(c), 0x80) << "8-bit byte in the message";
}

TEST(MailWriter, LineBreaksInHeaderValuesCannotAddHeaders) {
  auto m = reply();
  m.subject = "Hallo\r\nBcc: evil@example.com";
  m.from.name = "Team\nX-Injected: 1";
  const std::string raw = composeMail(m);
  // The injected words may survive inside a value; what must not appear is a line that starts with
  // them, since that would be a header of its own.
  EXPECT_EQ(raw.find("\r\nBcc:"), std::string::npos) << raw;
  EXPECT_EQ(raw.find("\r\nX-Injected:"), std::string::npos) << raw;
}

}  // namespace
}  // namespace rivo::mail
