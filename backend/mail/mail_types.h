#pragma once
// What the mail modules pass around: addresses, a parsed message, and failures with the stable
// code the mailbox card and the outbox record.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "rivo/result.h"

namespace rivo::mail {

struct MailAddress {
  std::string name;     // display name, decoded; may be empty
  std::string address;  // addr-spec as written
};

// Headers that tell newsletters and automatic mail apart; empty when absent.
struct BulkHeaders {
  std::string listUnsubscribe;
  std::string listId;
  std::string precedence;
  std::string autoSubmitted;
  std::string xAutoreply;
  bool returnPathPresent = false;
  std::string returnPath;
};

struct ParsedMail {
  std::string messageId;  // without angle brackets; a content hash when the mail has none
  std::string inReplyTo;
  std::vector<std::string> references;
  std::string subject;
  MailAddress from;
  std::vector<MailAddress> to;
  std::vector<MailAddress> cc;
  std::optional<std::int64_t> sentAt;  // the Date header, in Unix seconds
  std::string bodyText;                // plain text, UTF-8
  BulkHeaders bulk;
};

// A failure with a code such as "auth_failed" and a detail for the runner's log (never a secret).
struct MailFailure {
  std::string code;
  std::string detail;
  bool permanent = false;  // sending only: trying again will not help
};

// A value or a MailFailure; `failure()` names the error as the mail code reads it.
template <typename T>
class [[nodiscard]] Outcome : public Result<T, MailFailure> {
 public:
  using Result<T, MailFailure>::Result;
  const MailFailure& failure() const { return this->error(); }
};

struct Done {};

}  // namespace rivo::mail
