#pragma once
// Where the runner may connect: IMAP on 993 (TLS from the start) or 143 (STARTTLS required), always
// with certificate checks, to one global unicast host; loopback and private-network targets, on
// any port with TLS from the start, only when the instance allows them (test instances). The
// database holds a mailbox's server to the same rule when it is connected
// (mail_private.server_host_refusal); tests/server_host_cases.json holds both to one table.
#include <optional>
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

// What an address is to the rule above:
//   local: loopback, unspecified and link-local (this machine, or its cloud metadata service);
//   privateNetwork: 10/8, 172.16/12, 192.168/16, 100.64/10 (shared address space), fc00::/7;
//   special: every other address that is no single global unicast host: multicast, broadcast
//     and reserved (240/4), documentation, benchmarking and protocol ranges, and IPv6 outside
//     2000::/3 or in its special blocks;
//   global: the rest.
// An IPv4-mapped IPv6 address is its IPv4 address; an IPv4-compatible or NAT64 one carrying a
// local or private IPv4 address is what that address is, else special. Anything not IP is special.
enum class AddressScope { global, local, privateNetwork, special };
AddressScope addressScope(const sockaddr* address);
// The scope of an IP literal as validMailServerHost accepts it; nothing for a name.
std::optional<AddressScope> literalScope(const std::string& host);
// Global hosts always, local and private ones where the instance allows them, special ones never.
bool mayConnect(AddressScope scope, const NetPolicy& policy);

}  // namespace rivo::mail
