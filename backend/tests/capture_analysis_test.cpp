/*
 * Pins down how German capture text becomes typed entries, from the bottom up: splitting into
 * sentences, finding dates, contacts and lengths among the words, typing one sentence, and the
 * complete reply for a text with files. Most tests are tables of inputs and exact outputs, and the
 * failing sentence is printed with the mismatch. The expected strings are part of the behaviour,
 * so a change of wording or normalisation in the analysis shows up here.
 */
#include "capture_analysis.h"

#include <gtest/gtest.h>

#include "capture_phrases.h"
#include "capture_words.h"

namespace rivo::backend {
namespace {

// A dot ends a sentence only when it closes neither a date, an address nor an abbreviation.
// Leading link words such as "Danach", "Außerdem" and "und dann" are dropped along with the
// separators, and text made only of separators gives no sentence at all.
TEST(CaptureWords, SplitsSentencesButKeepsDatesAddressesAndAbbreviations) {
  struct Case {
    std::string text;
    std::vector<std::string> sentences;
  };
  const std::vector<Case> cases = {
      {"", {}},
      {" . ;\n\n", {}},
      {"Müller anrufen. Angebot schicken", {"Müller anrufen", "Angebot schicken"}},
      {"Termin am 12.03. um 10 Uhr. Danach Bericht", {"Termin am 12.03. um 10 Uhr", "Bericht"}},
      {"Mail an max.muster@firma.de schicken", {"Mail an max.muster@firma.de schicken"}},
      {"Unterlagen z.B. Preise; Katalog!", {"Unterlagen z.B. Preise", "Katalog"}},
      {"Anrufen, dann Angebot senden und dann buchen", {"Anrufen", "Angebot senden", "buchen"}},
      {"Außerdem Katalog bestellen", {"Katalog bestellen"}},
      {"Wann kommt er? Weiß nicht", {"Wann kommt er", "Weiß nicht"}},
  };
  for (const auto& c : cases) EXPECT_EQ(splitSentences(c.text), c.sentences) << c.text;
}

// Umlauts take two bytes in UTF-8, so byte-wise ASCII case rules would miss them. In the last
// check a cut after 3 bytes would fall inside the second "ä", so only one letter is left before
// the ellipsis.
TEST(CaptureWords, LowersAndCapitalisesUmlauts) {
  EXPECT_EQ(lowerCase("ÄRGER Über ÖL"), "ärger über öl");
  EXPECT_EQ(capitaliseFirst("übermorgen"), "Übermorgen");
  EXPECT_TRUE(isCapitalised("Öztürk"));
  EXPECT_FALSE(isCapitalised("ölig"));
  // Never cut inside a multi-byte letter.
  EXPECT_EQ(shortenText("ääää", 3), "ä…");
}

// Hints come out normalised: lower case, "zwei" as 2, the year 26 as 2026 and "14.30 Uhr" as
// 14:30. A time without a day gets "heute" in front. Impossible values such as 25:00 or month 13
// give no hint. A part of the day like "vormittags" counts as a time, but "früh" does not and is
// left out.
TEST(CapturePhrases, WritesDatePhrasesTheResolverReads) {
  struct Case {
    std::string sentence;
    std::optional<std::string> hint;
    bool hasTime;
  };
  const std::vector<Case> cases = {
      {"Müller morgen um 14 Uhr anrufen", "morgen 14 uhr", true},
      {"Termin am 12.03.26 um 14.30 Uhr", "12.03.2026 14:30", true},
      {"Bis nächste Woche nichts", std::nullopt, false},
      {"Treffen nächsten Freitag vormittags", "nächsten freitag vormittags", true},
      {"Bericht in zwei Wochen", "in 2 wochen", false},
      {"Um 9:30 Rückruf", "heute 9:30", true},
      {"Rückruf 25:00 Uhr", std::nullopt, false},
      {"Am 31.13. geht nicht", std::nullopt, false},
      {"Übermorgen früh Katalog", "übermorgen", false},
      {"Heute Abend Essen", "heute abend", true},
      // Of several parts of the day the one the page's resolver takes first.
      {"Treffen morgen abends oder vormittags", "morgen vormittags", true},
      {"Termin am 12.03.2026, früh", "12.03.2026", false},
  };
  for (const auto& c : cases) {
    auto found = findDatePhrase(splitWords(c.sentence));
    // ASSERT ends the test on a mismatch, so past this line both optionals are set or both are
    // empty, and the skip below keeps the empty ones from being dereferenced.
    ASSERT_EQ(found.has_value(), c.hint.has_value()) << c.sentence;
    if (!found) continue;
    EXPECT_EQ(found->hint, *c.hint) << c.sentence;
    EXPECT_EQ(found->hasTime, c.hasTime) << c.sentence;
  }
}

// Each finder runs on every sentence, so a row also checks that the others stay silent. The rows
// with nothing expected guard against false hits: "Termin" after "für" is no contact, "09" before
// "Uhr" no phone number, and "kein@adresse" no e-mail address.
TEST(CapturePhrases, FindsContactsAddressesPhonesLengthsAndPlaces) {
  struct Case {
    std::string sentence;
    std::optional<std::string> contact, email, phone, location;
    std::optional<int> minutes;
  };
  const std::vector<Case> cases = {
      {"Rückruf bei Müller GmbH, morgen", "Müller GmbH", {}, {}, {}, {}},
      {"Treffen mit Frau Anna Schulz in Hamburg", "Anna Schulz", {}, {}, "Hamburg", {}},
      {"Mit Hansa sprechen", {}, {}, {}, {}, {}},
      {"Unterlagen für Termin vorbereiten", {}, {}, {}, {}, {}},
      {"Neuer Kontakt: info@sport-nord.de, 040 / 123 45 67",
       {},
       "info@sport-nord.de",
       "040 / 123 45 67",
       {},
       {}},
      {"Nummer +49 171 1234567 notiert", {}, {}, "+49 171 1234567", {}, {}},
      {"Kurz 09 Uhr", {}, {}, {}, {}, {}},
      {"Meeting 30 Minuten", {}, {}, {}, {}, 30},
      {"Workshop eine halbe Stunde", {}, {}, {}, {}, 30},
      {"Demo 2 Stunden", {}, {}, {}, {}, 120},
      {"kein@adresse", {}, {}, {}, {}, {}},
  };
  for (const auto& c : cases) {
    const auto words = splitWords(c.sentence);
    EXPECT_EQ(findContactName(words), c.contact) << c.sentence;
    EXPECT_EQ(findEmail(words), c.email) << c.sentence;
    EXPECT_EQ(findPhone(words), c.phone) << c.sentence;
    EXPECT_EQ(findLocation(words), c.location) << c.sentence;
    auto d = findDuration(words);
    // Reducing the result to optional minutes compares presence and value in one step; "2 Stunden"
    // has to give 120.
    EXPECT_EQ(d ? std::optional<int>(d->minutes) : std::nullopt, c.minutes) << c.sentence;
  }
}

// The rows also fix which sign wins. With only a name and a date, a time of day decides: "Hansa
// morgen 15 Uhr" is an event, "Hansa am Montag" a task. Titles lose the date phrase, so "bis
// Freitag" disappears from the Angebot row, while rawText keeps the sentence unchanged.
TEST(CaptureAnalysis, TypesEachSentenceByItsWords) {
  struct Case {
    std::string sentence;
    std::string type;
    std::string title;
  };
  const std::vector<Case> cases = {
      {"Idee: Newsletter für Vereine", "idea", "Idee: Newsletter für Vereine"},
      {"Notiz zu Hansa: Budget kommt im Mai", "note", "Notiz zu Hansa: Budget kommt im Mai"},
      {"Müller sagt, Budget kommt bei Hansa", "note", "Notiz zu Hansa"},
      {"Neuer Kunde bei Sport Nord", "lead", "Neuer Lead: Sport Nord"},
      {"Kontakt anna@verein.de", "lead", "Neuer Lead: anna@verein.de"},
      {"Termin mit Hansa morgen 10 Uhr", "event", "Termin mit Hansa"},
      {"Angebot an Hansa bis Freitag schicken", "task", "Angebot an Hansa schicken"},
      {"Besuch bei Hansa", "event", "Besuch bei Hansa"},
      {"Hansa morgen 15 Uhr", "event", "Hansa"},
      {"Hansa am Montag", "task", "Hansa"},
      {"Wetter war schön", "unclear", "Wetter war schön"},
  };
  for (const auto& c : cases) {
    const auto entry = analyseSentence(c.sentence);
    EXPECT_EQ(entry["type"], c.type) << c.sentence;
    EXPECT_EQ(entry["title"], c.title) << c.sentence;
    EXPECT_EQ(entry["rawText"], c.sentence) << c.sentence;
  }
}

TEST(CaptureAnalysis, EventsCarryDatePlaceAndLength) {
  const auto entry = analyseSentence("Meeting mit Hansa in Kiel am 3.4. um 14 Uhr, 45 Minuten");
  EXPECT_EQ(entry["type"], "event");
  EXPECT_EQ(entry["title"], "Meeting mit Hansa in Kiel");
  // The hint keeps the date without a year, as the sentence gave none, and joins the time to it
  // without "um".
  EXPECT_EQ(entry["dateHint"], "3.4. 14 uhr");
  EXPECT_EQ(entry["location"], "Kiel");
  EXPECT_EQ(entry["durationMinutes"], 45);
  EXPECT_EQ(entry["contactNameHint"], "Hansa");
  // Ideas keep no date even when they name one.
  EXPECT_FALSE(analyseSentence("Idee für morgen").contains("dateHint"));
}

TEST(CaptureAnalysis, AnswersAFixedCaptureAlike) {
  // Covers three outcomes: a PDF described by name and size only (348160 / 1024 = 340 KB), a text
  // file whose first non-blank line is quoted, and a recording, which adds a transcript line but
  // no entry.
  const std::vector<AnalysedFile> files = {
      {"ws/u/a.pdf", "Angebot.pdf", "application/pdf", "document", 348160, std::nullopt},
      {"ws/u/b.txt", "Notiz.txt", "text/plain", "document", 40,
       std::string("\n  Budget 5000 Euro\nRest")},
      {"ws/u/c.webm", "Sprachnotiz 14:05.webm", "audio/webm", "audio", 9000, std::nullopt},
  };
  const auto reply = analyseCapture("Müller morgen anrufen. Idee: Flyer", files);
  // The whole reply is compared, so an additional key fails as surely as a missing one. Two
  // sentences and two documents make the 4 entries of the summary.
  const auto expected = nlohmann::json::parse(R"json({
    "entries": [
      {"type": "task", "title": "Müller anrufen", "rawText": "Müller morgen anrufen",
       "dateHint": "morgen"},
      {"type": "idea", "title": "Idee: Flyer", "rawText": "Idee: Flyer"},
      {"type": "document", "title": "Angebot.pdf", "rawText": "Angebot.pdf",
       "attachmentPath": "ws/u/a.pdf", "documentSummary": "PDF-Dokument „Angebot.pdf“ (340 KB)"},
      {"type": "document", "title": "Notiz.txt", "rawText": "Notiz.txt",
       "attachmentPath": "ws/u/b.txt",
       "documentSummary": "Textdokument „Notiz.txt“ (40 B): Budget 5000 Euro"}
    ],
    "summary": "4 Einträge erkannt",
    "transcript": "Sprachnotiz „Sprachnotiz 14:05.webm“: keine Spracherkennung im lokalen Analysedienst."
  })json");
  EXPECT_EQ(reply, expected) << reply.dump(2);
  // The summary has wordings of its own for no entry and for exactly one.
  EXPECT_EQ(analyseCapture("", {})["summary"], "Keine Einträge erkannt");
  EXPECT_EQ(analyseCapture("Hansa anrufen", {})["summary"], "1 Eintrag erkannt");
}

TEST(CaptureAnalysis, SurvivesLongAndOddInput) {
  // One very long sentence, and bytes that are no UTF-8, must neither crash nor hang.
  std::string longText;
  // Half a million bytes without a sentence end, which must still come back as a single entry.
  for (int i = 0; i < 100000; ++i) longText += "wort ";
  EXPECT_EQ(analyseCapture(longText, {})["entries"].size(), 1u);
  // The explicit length of 16 keeps the NUL and the two bytes after it; without it the string
  // would end at the NUL.
  const auto odd = analyseCapture(std::string("\xC3\x28 \xFF morgen. \x00 x", 16), {});
  // The replace handler is needed because dump throws on invalid UTF-8 by default, and the reply
  // may carry the odd bytes along.
  EXPECT_FALSE(odd.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).empty());
}

// Units change at exactly 1024. A fraction is written with the German comma (1572864 is 1.5 ×
// 1048576) and left out for whole values, as in "25 MB".
TEST(CaptureAnalysis, FormatsSizes) {
  EXPECT_EQ(formatFileSize(1023), "1023 B");
  EXPECT_EQ(formatFileSize(1024), "1 KB");
  EXPECT_EQ(formatFileSize(1572864), "1,5 MB");
  EXPECT_EQ(formatFileSize(26214400), "25 MB");
}

}  // namespace
}  // namespace rivo::backend
