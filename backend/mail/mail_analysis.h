#pragma once
// The analysis of one incoming mail without a language model: a deterministic German rule engine
// for the summary, the label, follow-up suggestions with confidences, whether a task is clear
// enough to be created on its own, and one reply draft for requests from known contacts.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "automatic_mail.h"
#include "mail_types.h"

namespace rivo::mail {

// What the workspace knows about the sender (looked up by address before the analysis).
struct SenderContext {
  std::string contactId;  // empty: not a known contact
  std::string contactName;
  std::string companyId;
  std::string companyName;
  std::string leadId;  // the company's lead, empty when it has none
  bool known() const { return !contactId.empty(); }
};

struct Suggestion {
  std::string type;  // "task", "event" or "note"
  std::string title;
  std::string description;
  double confidence = 0;
  std::optional<std::int64_t> dueAt;
  std::optional<std::int64_t> startAt;
  std::optional<std::int64_t> endAt;
  bool autoCreate = false;
};

struct Draft {
  std::string subject;
  std::string bodyText;
  std::vector<std::string> to;
};

struct Analysis {
  std::string summary;
  std::string label;  // Anfrage, Terminwunsch, Rückruf, Angebot, Rechnung, Sonstiges, or the
                      // label of a newsletter or automatic mail
  double labelConfidence = 0;
  AutomaticVerdict automatic;
  std::vector<Suggestion> suggestions;
  std::optional<Draft> draft;
};

struct AnalysisInput {
  const ParsedMail& mail;
  SenderContext sender;
  std::int64_t writtenAt;   // when the mail was written (Date, else when it arrived)
  bool mayPropose = true;   // false for old mail taken over on a first fetch
  std::string mailboxName;  // who signs the draft
};

Analysis analyseMail(const AnalysisInput& input);

// Confidence from which a task from a known contact is created without asking.
constexpr double kAutoCreateConfidence = 0.85;

}  // namespace rivo::mail
