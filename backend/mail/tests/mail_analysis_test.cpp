/*
 * Checks what analyseMail makes of a German mail: label, suggestions with their confidence,
 * summary and reply draft. The tests build a ParsedMail with mail() and pass it to analyse(),
 * which fixes the clock at kTuesday and the signature at "Vertrieb Nord"; find() and band() then
 * pick out and grade the suggestions. The sender context steers the outcome: jana() stands for a
 * known contact, a default SenderContext for an unknown one. A table covers labels and confidence,
 * single tests cover dates, bulk mail, old mail, quoted text and empty input.
 */
#include "mail_analysis.h"

#include <gtest/gtest.h>

#include "berlin_time.h"

namespace rivo::mail {
namespace {

// Tuesday, 10 March 2026, 09:15 in Berlin; the next working day's noon is Wednesday 12:00.
constexpr std::int64_t kTuesday = 1773130500;
// berlinToUnix applies the zone offset: 12:00 in Berlin on 11 March is 11:00 UTC, 26 h 45 min
// after kTuesday.
const std::int64_t kWednesdayNoon = berlinToUnix({std::chrono::year{2026} / 3 / 11, 12, 0});

SenderContext jana() {
  return {"c-1", "Jana Jensen", "co-1", "Kieler Eisbären e. V.", "l-1"};
}

ParsedMail mail(const std::string& from, const std::string& subject, const std::string& body) {
  ParsedMail m;
  m.from = {"", from};
  m.subject = subject;
  m.bodyText = body;
  m.messageId = "id@example";
  return m;
}

// With the clock pinned, texts such as "nächsten Dienstag" and computed due times give the same
// result on each run.
Analysis analyse(const ParsedMail& m, SenderContext sender = {}, bool mayPropose = true) {
  return analyseMail({m, std::move(sender), kTuesday, mayPropose, "Vertrieb Nord"});
}

// Returns the first suggestion of the type, or null. The pointer leads into a.suggestions, so the
// Analysis must be held in a variable that outlives it.
const Suggestion* find(const Analysis& a, const std::string& type) {
  for (const auto& s : a.suggestions) {
    if (s.type == type) return &s;
  }
  return nullptr;
}

// Lower bounds are inclusive: 0.85 is already "sehr sicher", 0.84 and 0.6 are "wahrscheinlich",
// 0.59 is "unsicher". The tests compare bands, so a score may move within its band without failing
// them.
std::string band(double confidence) {
  return confidence >= 0.85 ? "sehr sicher" : confidence >= 0.6 ? "wahrscheinlich" : "unsicher";
}

TEST(Analysis, CallBackRequestFromAKnownContactIsCreatedOnItsOwn) {
  const auto a = analyse(mail("jana@kieler-eisbaeren.example", "Rückrufbitte",
                              "Hallo Frau Albrecht,\n\nbitte rufen Sie mich zurück, es geht um die "
                              "Bandenwerbung 2027.\n\nViele Grüße\nJana Jensen"),
                         jana());
  EXPECT_EQ(a.label, "Rückruf");
  const Suggestion* task = find(a, "task");
  ASSERT_NE(task, nullptr);
  EXPECT_EQ(task->title, "Jana Jensen zurückrufen");
  EXPECT_EQ(band(task->confidence), "sehr sicher");
  EXPECT_TRUE(task->autoCreate);
  EXPECT_EQ(task->dueAt, kWednesdayNoon);
  const Suggestion* note = find(a, "note");
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->title, "E-Mail von Jana Jensen: Rückrufbitte");
  // Searching backwards from position 0 can match only at the start, so a result of 0 means the
  // summary begins with this text.
  EXPECT_EQ(a.summary.rfind("Jana Jensen (Kieler Eisbären e. V.): bitte rufen Sie mich zurück", 0),
            0u)
      << a.summary;
  ASSERT_TRUE(a.draft);
  EXPECT_EQ(a.draft->subject, "Re: Rückrufbitte");
  EXPECT_EQ(a.draft->to, std::vector<std::string>{"jana@kieler-eisbaeren.example"});
  EXPECT_EQ(a.draft->bodyText.rfind("Guten Tag Jana Jensen,\n\nvielen Dank", 0), 0u);
  EXPECT_NE(a.draft->bodyText.find("bis Mi., 11.3. telefonisch"), std::string::npos);
  EXPECT_NE(a.draft->bodyText.find("\n\nMit freundlichen Grüßen\nVertrieb Nord"),
            std::string::npos);
}

struct LabelCase {
  const char* name;
  const char* subject;
  const char* body;
  bool known;
  const char* label;
  const char* task;  // expected confidence band of the task, "" for no task
  bool event;
};

class Labels : public testing::TestWithParam<LabelCase> {};

TEST_P(Labels, LabelSuggestionsAndConfidence) {
  const auto& c = GetParam();
  const auto a = analyse(mail("absender@kunde.example", c.subject, c.body),
                         c.known ? jana() : SenderContext{});
  EXPECT_EQ(a.label, c.label);
  const Suggestion* task = find(a, "task");
  // No task maps to "", which band() never returns, so a missing task cannot be mistaken for a
  // weak one.
  EXPECT_EQ(task == nullptr ? "" : band(task->confidence), std::string(c.task));
  if (task != nullptr) {
    // Both conditions are needed for a task to be created unasked: a known sender and the top
    // band. Of the rows below, offer_known alone meets them; request_unknown fails on both.
    EXPECT_EQ(task->autoCreate, c.known && band(task->confidence) == "sehr sicher");
  }
  EXPECT_EQ(find(a, "event") != nullptr, c.event);
  // A draft needs a known sender and a label that calls for an answer, so invoice and thanks get
  // none although their sender is known. The std::string wrappers make this compare text; two
  // const char* would compare addresses.
  EXPECT_EQ(a.draft.has_value(),
            c.known && std::string(c.label) != "Sonstiges" && std::string(c.label) != "Rechnung");
}

INSTANTIATE_TEST_SUITE_P(
    German, Labels,
    testing::Values(
        LabelCase{"request_unknown", "Anfrage Sommerfest",
                  "Guten Tag,\nkönnen Sie uns ein Angebot für unser Sommerfest schicken?", false,
                  "Anfrage", "wahrscheinlich", false},
        LabelCase{"weak_request", "Kurze Frage", "Hallo, ginge das bitte?", false, "Anfrage",
                  "wahrscheinlich", false},
        LabelCase{"weakest_request", "Hallo", "bitte melden, falls es Neuigkeiten gibt", false,
                  "Sonstiges", "", false},
        LabelCase{"vague_request", "Hallo", "Melden Sie sich bitte, wenn Sie Zeit haben?", false,
                  "Anfrage", "unsicher", false},
        LabelCase{"offer_known", "Angebot Bandenwerbung",
                  "Wir hätten gern ein Angebot mit Ihren Konditionen für 2027.", true, "Angebot",
                  "sehr sicher", false},
        LabelCase{"meeting_wish", "Terminvorschlag",
                  "Hätten Sie am 14.3. um 10 Uhr Zeit für ein Treffen bei uns vor Ort?", false,
                  "Terminwunsch", "", true},
        LabelCase{"meeting_known", "Besuch",
                  "Können wir uns nächsten Dienstag zu einem Gespräch treffen?", true,
                  "Terminwunsch", "", true},
        LabelCase{"invoice", "Rechnung 2026-114",
                  "anbei die Rechnung, zahlbar bis zum 20.03. per Überweisung.", true, "Rechnung",
                  "", false},
        LabelCase{"thanks", "Danke für das Gespräch", "Danke für das gute Gespräch gestern.", true,
                  "Sonstiges", "", false},
        LabelCase{"invitation", "Einladung zum Partnerabend",
                  "Wir laden Sie am 23. März um 18:30 Uhr ins Maritim ein.", false, "Terminwunsch",
                  "", true},
        LabelCase{"reply_prefix_ignored", "AW: Re: Rückruf", "Danke.", false, "Rückruf",
                  "wahrscheinlich", false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Analysis, MeetingSuggestionStartsAtTheNamedTime) {
  const auto a = analyse(
      mail("a@kunde.example", "Termin", "Hätten Sie am 14.3. um 10 Uhr Zeit für ein Treffen?"));
  const Suggestion* event = find(a, "event");
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(event->startAt, berlinToUnix({std::chrono::year{2026} / 3 / 14, 10, 0}));
  // The mail names no end, so the suggested meeting lasts one hour.
  EXPECT_EQ(*event->endAt - *event->startAt, 3600);
  EXPECT_EQ(band(event->confidence), "sehr sicher");
  EXPECT_EQ(event->title, "Termin mit a@kunde.example");
  EXPECT_NE(a.summary.find("Vorgeschlagener Termin: Sa., 14.3., 10:00 Uhr."), std::string::npos);
}

TEST(Analysis, NewslettersAndAutomaticMailGetALabelAndNothingElse) {
  // The sender is known and the body holds a call request and a date, so the missing suggestions
  // come from the bulk header. The second mail has no such header and is recognised all the same.
  auto news = mail("news@shop.example", "Frühlingsangebote", "Rufen Sie uns an! Termin am 14.3.");
  news.bulk.listUnsubscribe = "<https://shop.example/u>";
  const auto a = analyse(news, jana());
  EXPECT_EQ(a.label, "Newsletter");
  EXPECT_TRUE(a.suggestions.empty());
  EXPECT_FALSE(a.draft);
  EXPECT_EQ(a.summary, "Newsletter von Jana Jensen (Kieler Eisbären e. V.): „Frühlingsangebote“");

  const auto b = analyse(mail("noreply@portal.example", "Ihr Passwort", "Bitte rufen Sie an."));
  EXPECT_EQ(b.label, "Automatische Nachricht");
  EXPECT_TRUE(b.suggestions.empty());
}

TEST(Analysis, OldMailIsSummarisedWithoutProposals) {
  // The last argument forbids proposals: label and summary remain, suggestions and draft are
  // dropped.
  const auto a =
      analyse(mail("jana@x.example", "Rückruf", "Bitte rufen Sie mich zurück."), jana(), false);
  EXPECT_EQ(a.label, "Rückruf");
  EXPECT_FALSE(a.summary.empty());
  EXPECT_TRUE(a.suggestions.empty());
  EXPECT_FALSE(a.draft);
}

TEST(Analysis, QuotedTextDoesNotCount) {
  // The call request and the date stand below the "schrieb" line, in the quoted part; counting
  // them would change the label and add suggestions.
  const auto a = analyse(mail("a@x.example", "Danke",
                              "Danke, passt.\n\nAm 9.3.2026 schrieb Vertrieb:\n> Bitte rufen Sie "
                              "zurück, Termin am 14.3. um 10 Uhr?"));
  EXPECT_EQ(a.label, "Sonstiges");
  EXPECT_TRUE(a.suggestions.empty());
}

TEST(Analysis, EmptyMailStillHasASummary) {
  const auto a = analyse(mail("", "", ""));
  EXPECT_EQ(a.label, "Sonstiges");
  EXPECT_EQ(a.summary, "Unbekannt: (kein Text)");
}

}  // namespace
}  // namespace rivo::mail
