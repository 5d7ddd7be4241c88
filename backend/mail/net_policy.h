#pragma once
// Where the runner may connect: IMAP on 993 (TLS from the start) or 143 (STARTTLS required), always
// with certificate checks; loopback and private-network targets, on any port with TLS from the
// start, only when the instance allows them (test instances).
#include <string>

#include <sys/socket.h>

#include "mail_types.h"

namespace rivo::mail {

struct NetPolicy {
  bool allowLoopback = false;
  std::string caFile;  // extra trust anchors (a test CA); empty: the system's
};

struct ImapEndpoint {
  std::string url;  // "imaps://host:993/" or "imap://host:143/"
  bool startTls = false;
};

Outcome<ImapEndpoint> imapEndpoint(const std::string& host, int port, const NetPolicy& policy);

// A host name, IPv4 address or bracketed IPv6 address and nothing else.
bool validHost(const std::string& host);
// What a mailbox's server may be called: a DNS name of two or more labels whose last is not all
// digits, "localhost", four decimal octets, or a bracketed IPv6 address. A single word ("true",
// "not-a-uuid") is refused before anything looks it up.
bool validMailServerHost(const std::string& host);
bool isLoopbackName(const std::string& host);
// Loopback, unspecified and link-local addresses (this machine, or its cloud metadata service).
bool isLocalAddress(const sockaddr* address);
// Addresses of private networks: 10/8, 172.16/12, 192.168/16, 100.64/10 (shared address
// space) and fc00::/7, also as IPv4-mapped IPv6.
bool isPrivateAddress(const sockaddr* address);
// An IP literal (as validMailServerHost accepts it) that is local or private.
bool isLocalOrPrivateLiteral(const std::string& host);

}  // namespace rivo::mail
