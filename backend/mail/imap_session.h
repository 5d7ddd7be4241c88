#pragma once
// Reads the INBOX of one mailbox over IMAP through libcurl (the protocol is libcurl's; this only
// issues commands and reads their untagged answers): UIDVALIDITY and UIDNEXT, the UIDs after the
// last one seen with their \Seen flag, and each message's raw bytes. Fetching marks a message
// seen on the server, so the flag is put back for those that were unseen.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "curl_easy.h"
#include "mail_types.h"
#include "net_policy.h"

namespace rivo::mail {

struct ImapLogin {
  std::string host;
  int port = 993;
  std::string username;
  std::string password;
};

struct MailboxStatus {
  std::uint64_t uidValidity = 0;
  std::uint64_t uidNext = 0;  // 0 when the server did not say
  std::uint64_t exists = 0;
};

struct UidEntry {
  std::uint64_t uid;
  bool seen;
};

class ImapSession {
 public:
  static Outcome<std::unique_ptr<ImapSession>> open(const ImapLogin& login, const NetPolicy& policy,
                                                    Timeouts timeouts = {});

  Outcome<MailboxStatus> examineInbox();
  // The messages with a UID above `afterUid`, in UID order. The search goes through the last
  // `exists` messages (from examineInbox) in slices from the newest back, and stops at the first
  // slice that also holds older mail, so no answer grows with the mailbox and a mailbox with a few
  // new messages costs one search.
  Outcome<std::vector<UidEntry>> uidsAfter(std::uint64_t afterUid, std::uint64_t exists);
  // The raw message; `limit` bytes at most.
  Outcome<std::string> fetch(std::uint64_t uid, std::size_t limit);
  Outcome<Done> markUnseen(const std::vector<std::uint64_t>& uids);

  ImapSession(const NetPolicy& policy, Timeouts timeouts) : curl_(policy, "imap,imaps", timeouts) {}

 private:
  Outcome<std::string> command(const std::string& path, const std::string& request);

  CurlEasy curl_;
  std::string base_;  // "imaps://host:port/"
};

// Parsers of the untagged answers (exposed for tests).
std::optional<MailboxStatus> parseExamine(const std::string& text);
// The UIDs of "* SEARCH …" lines above `afterUid`, ascending.
std::vector<std::uint64_t> parseSearch(const std::string& text, std::uint64_t afterUid);

}  // namespace rivo::mail
