/*
 * Pins how classifyAutomatic sorts mail into newsletters, automatic messages and mail from a
 * person, using headers, sender address and subject. The parameterised cases vary headers and
 * sender and leave the subject out; a separate test varies the subject with empty headers and an
 * ordinary sender. The last test fixes the German labels shown for the kinds.
 */
#include "automatic_mail.h"

#include <gtest/gtest.h>

namespace rivo::mail {
namespace {

struct AutoCase {
  const char* name;
  BulkHeaders headers;
  const char* sender;
  AutomaticKind kind;
};

class Automatic : public testing::TestWithParam<AutoCase> {};

TEST_P(Automatic, Classifies) {
  EXPECT_EQ(classifyAutomatic(GetParam().headers, GetParam().sender).kind, GetParam().kind);
}

// Takes a plain function pointer, so the lambdas in the table cannot capture anything; fields they
// do not set keep their defaults.
BulkHeaders with(void (*set)(BulkHeaders&)) {
  BulkHeaders h;
  set(h);
  return h;
}

// The near misses matter as much as the hits: "auto-replied" is automatic but "no" is not, and
// "No-Reply" counts despite its capitals while "replyteam" does not. " Bulk " shows that case and
// surrounding blanks in the precedence value must not matter.
INSTANTIATE_TEST_SUITE_P(
    Cases, Automatic,
    testing::Values(
        AutoCase{"person", {}, "jana@kunde.example", AutomaticKind::None},
        AutoCase{"list_unsubscribe",
                 with([](BulkHeaders& h) { h.listUnsubscribe = "<https://x.example/u>"; }),
                 "news@x.example", AutomaticKind::Newsletter},
        AutoCase{"list_id", with([](BulkHeaders& h) { h.listId = "<team.x.example>"; }),
                 "a@x.example", AutomaticKind::Newsletter},
        AutoCase{"precedence_bulk", with([](BulkHeaders& h) { h.precedence = " Bulk "; }),
                 "a@x.example", AutomaticKind::Newsletter},
        AutoCase{"precedence_list", with([](BulkHeaders& h) { h.precedence = "list"; }),
                 "a@x.example", AutomaticKind::Newsletter},
        AutoCase{"auto_submitted", with([](BulkHeaders& h) { h.autoSubmitted = "auto-replied"; }),
                 "a@x.example", AutomaticKind::Automatic},
        AutoCase{"auto_submitted_no", with([](BulkHeaders& h) { h.autoSubmitted = "no"; }),
                 "a@x.example", AutomaticKind::None},
        AutoCase{"bounce", with([](BulkHeaders& h) {
                   // Presence is a field of its own, which lets an absent return path be told
                   // apart from one that was sent but is empty.
                   h.returnPathPresent = true;
                   h.returnPath = "<>";
                 }),
                 "mailer-daemon@x.example", AutomaticKind::Automatic},
        AutoCase{"no_reply", {}, "No-Reply@shop.example", AutomaticKind::Automatic},
        AutoCase{"noreply_suffix", {}, "noreply.rechnung@shop.example", AutomaticKind::Automatic},
        AutoCase{"do_not_reply", {}, "do_not_reply@shop.example", AutomaticKind::Automatic},
        AutoCase{"reply_like_name", {}, "replyteam@shop.example", AutomaticKind::None}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Automatic, OutOfOfficeAndBounceSubjects) {
  for (const char* subject :
       {"Abwesenheitsnotiz: Re: Angebot", "Automatische Antwort: Termin", "Out of Office: Meeting",
        "Unzustellbar: Angebot", "Undeliverable: x", "Mail delivery failed: returning message"}) {
    EXPECT_EQ(classifyAutomatic({}, "m.schulz@example.org", subject).kind, AutomaticKind::Automatic)
        << subject;
  }
  // The words of an absence notice inside an ordinary subject are not enough, or a person's
  // question about such a notice would be taken for a machine's.
  for (const char* subject : {"Re: Abwesenheit im Sommer", "Frage zur automatischen Antwort"}) {
    EXPECT_EQ(classifyAutomatic({}, "m.schulz@example.org", subject).kind, AutomaticKind::None)
        << subject;
  }
}

TEST(Automatic, Labels) {
  EXPECT_EQ(automaticLabel(AutomaticKind::Newsletter), "Newsletter");
  EXPECT_EQ(automaticLabel(AutomaticKind::Automatic), "Automatische Nachricht");
  EXPECT_EQ(automaticLabel(AutomaticKind::None), "");
}

}  // namespace
}  // namespace rivo::mail
