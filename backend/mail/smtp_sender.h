#pragma once
// Hands one composed mail to the instance's relay over SMTP through libcurl: TLS from the start or
// STARTTLS (required), the certificate checked, logged in with the mailbox's own credentials where
// the relay wants them.
#include <string>
#include <vector>

#include "curl_easy.h"
#include "mail_types.h"

namespace rivo::mail {

struct RelaySettings {
  std::string host;
  int port = 0;
  bool implicitTls = true;  // false: STARTTLS
  bool loginWithMailbox = true;
  NetPolicy policy;  // the relay is the instance's own choice; its CA file applies
};

struct SmtpLogin {
  std::string username;
  std::string password;
};

// A refused login or recipient (5xx) is permanent; connection trouble and 4xx answers are not.
Outcome<Done> sendMail(const RelaySettings& relay, const SmtpLogin* login, const std::string& from,
                       const std::vector<std::string>& to, const std::string& message,
                       Timeouts timeouts = {});

}  // namespace rivo::mail
