#pragma once
// Composes an outgoing plain-text mail with GMime: UTF-8 quoted-printable body, encoded headers,
// Message-ID, In-Reply-To and References, CRLF line ends as SMTP wants them.
#include <cstdint>
#include <string>
#include <vector>

#include "mail_types.h"

namespace rivo::mail {

struct OutgoingMail {
  MailAddress from;
  std::vector<std::string> to;
  std::string subject;
  std::string bodyText;
  std::string messageId;  // without angle brackets
  std::string inReplyTo;
  std::vector<std::string> references;
  std::int64_t date = 0;  // Unix seconds
};

std::string composeMail(const OutgoingMail& mail);

}  // namespace rivo::mail
