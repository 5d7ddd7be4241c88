/*
 * Pins the text helpers that reduce a mail to what its sender wrote: quoted replies and signatures
 * cut off, greeting and closing removed, the rest split into sentences, and long text shortened.
 * Each helper is tested on its own with literal German or English input.
 */
#include "german_text.h"

#include <gtest/gtest.h>

namespace rivo::mail {
namespace {

struct QuoteCase {
  const char* name;
  const char* body;
  const char* own;
};

class Quotes : public testing::TestWithParam<QuoteCase> {};

TEST_P(Quotes, OwnTextOnly) {
  EXPECT_EQ(withoutQuotedReply(GetParam().body), GetParam().own);
}

// The last case guards against cutting too much: a line starting with "Von:" is ordinary text
// unless further header lines such as "Gesendet:" follow it.
INSTANTIATE_TEST_SUITE_P(
    Markers, Quotes,
    testing::Values(
        QuoteCase{"angle", "Ja, gern.\n\n> Passt Montag?\n> Gruß", "Ja, gern."},
        QuoteCase{"am_schrieb", "Danke!\n\nAm 10.03.2026 um 09:00 schrieb Anna Albrecht:\nalt",
                  "Danke!"},
        QuoteCase{"on_wrote", "Thanks\nOn Tue, Mar 10, 2026 Anna wrote:\nold", "Thanks"},
        QuoteCase{"outlook_block", "Bitte so.\n\nVon: Anna\nGesendet: Dienstag\nAn: Ben\nalt",
                  "Bitte so."},
        QuoteCase{"original_message", "Neu\n-----Ursprüngliche Nachricht-----\nalt", "Neu"},
        QuoteCase{"signature", "Text\n-- \nFirma GmbH", "Text"},
        QuoteCase{"von_in_text_stays", "Von: Hamburg nach Kiel fahren wir.\nDanach Pause.",
                  "Von: Hamburg nach Kiel fahren wir.\nDanach Pause."}),
    [](const auto& p) { return std::string(p.param.name); });

// The full stops in "z. B." and "14.3." must not end a sentence, and a sentence broken across two
// lines is joined with a blank.
TEST(ContentSentences, DropGreetingAndEverythingFromTheClosing) {
  const auto s = contentSentences(
      "Hallo Frau Albrecht,\n\nwir planen z. B. ein Sommerfest am 14.3. in Kiel. Können Sie\n"
      "uns ein Angebot schicken? Danke!\n\nViele Grüße\nJana Jensen\nTel. 0431 123");
  EXPECT_EQ(s, (std::vector<std::string>{"wir planen z. B. ein Sommerfest am 14.3. in Kiel.",
                                         "Können Sie uns ein Angebot schicken?", "Danke!"}));
}

TEST(ContentSentences, GreetingFollowedByTextOnTheSameLine) {
  EXPECT_EQ(contentSentences("Hallo, bitte um Rückruf."),
            std::vector<std::string>{"bitte um Rückruf."});
  EXPECT_EQ(contentSentences("Liebe Grüße allein"), std::vector<std::string>{});
}

TEST(Shorten, CutsAtABlankByCodePoints) {
  EXPECT_EQ(shorten("kurz", 10), "kurz");
  EXPECT_EQ(shorten("Grüße aus Köln und Umgebung", 16), "Grüße aus Köln…");
  // The limit includes the ellipsis and counts code points, not bytes: four times "ä" plus "…"
  // makes 5.
  EXPECT_EQ(shorten("äääääääääää", 5), "ääää…");
}

}  // namespace
}  // namespace rivo::mail
