/*
 * Decides which mail server may be contacted and in which TLS mode, from spelling and address
 * ranges alone, without a name lookup. imapEndpoint checks the host's form, loopback names, the
 * scope of an IP literal and then the port, and returns the first refusal or a finished URL. IP
 * literals and socket addresses end in the same two scope functions, and mayConnect turns the
 * scope into yes or no. Nothing is kept between calls.
 */
#include "net_policy.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <optional>

#include "rivo/ascii.h"

namespace rivo::mail {
namespace {

bool validLabel(const std::string& label) {
  if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-')
    return false;
  return std::all_of(label.begin(), label.end(),
                     [](unsigned char c) { return std::isalnum(c) != 0 || c == '-'; });
}

// Four decimal octets without leading zeros (which some parsers read as octal).
bool dottedQuad(const std::string& host) {
  in_addr parsed{};
  if (inet_pton(AF_INET, host.c_str(), &parsed) != 1) return false;
  char written[INET_ADDRSTRLEN] = {};
  // Writing the address back and comparing refuses spellings that parse but are not canonical, and
  // a string that goes on after a NUL, which inet_pton does not see.
  return inet_ntop(AF_INET, &parsed, written, sizeof written) != nullptr && host == written;
}

std::optional<in6_addr> bracketedIpv6(const std::string& host) {
  if (host.size() < 4 || host.front() != '[' || host.back() != ']') return std::nullopt;
  in6_addr parsed{};
  if (inet_pton(AF_INET6, host.substr(1, host.size() - 2).c_str(), &parsed) != 1)
    return std::nullopt;
  return parsed;
}

constexpr std::uint32_t v4(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  return a << 24 | b << 16 | c << 8 | d;
}

struct V4Block {
  std::uint32_t network;
  int bits;
  AddressScope scope;
};

// The blocks do not overlap, so their order does not change the result. Prefix lengths must stay
// between 1 and 32: ipv4Scope shifts by 32 minus the length, and shifting by 32 is undefined.
constexpr V4Block kV4Blocks[] = {
    {v4(0, 0, 0, 0), 8, AddressScope::local},
    {v4(127, 0, 0, 0), 8, AddressScope::local},
    {v4(169, 254, 0, 0), 16, AddressScope::local},
    {v4(10, 0, 0, 0), 8, AddressScope::privateNetwork},
    {v4(100, 64, 0, 0), 10, AddressScope::privateNetwork},
    {v4(172, 16, 0, 0), 12, AddressScope::privateNetwork},
    {v4(192, 168, 0, 0), 16, AddressScope::privateNetwork},
    {v4(192, 0, 0, 0), 24, AddressScope::special},
    {v4(192, 0, 2, 0), 24, AddressScope::special},
    {v4(192, 88, 99, 0), 24, AddressScope::special},
    {v4(198, 18, 0, 0), 15, AddressScope::special},
    {v4(198, 51, 100, 0), 24, AddressScope::special},
    {v4(203, 0, 113, 0), 24, AddressScope::special},
    {v4(224, 0, 0, 0), 4, AddressScope::special},
    {v4(240, 0, 0, 0), 4, AddressScope::special},
};

AddressScope ipv4Scope(std::uint32_t a) {
  for (const auto& block : kV4Blocks) {
    if ((a >> (32 - block.bits)) == (block.network >> (32 - block.bits))) return block.scope;
  }
  return AddressScope::global;
}

std::uint32_t lastFour(const std::uint8_t* b) {
  // The bytes are widened first because a plain uint8_t becomes a signed int, which 128 or more
  // shifted by 24 would overflow.
  return static_cast<std::uint32_t>(b[12]) << 24 | static_cast<std::uint32_t>(b[13]) << 16 |
         static_cast<std::uint32_t>(b[14]) << 8 | b[15];
}

bool startsWith(const std::uint8_t* b, std::initializer_list<std::uint8_t> prefix) {
  return std::equal(prefix.begin(), prefix.end(), b);
}

AddressScope ipv6Scope(const in6_addr& address) {
  const std::uint8_t* b = address.s6_addr;
  // A mapped address begins with zero bytes, so without this step it would fail the 2000::/3 test
  // below and be special even when it carries a global or loopback IPv4 address.
  if (IN6_IS_ADDR_V4MAPPED(&address)) return ipv4Scope(lastFour(b));
  if (IN6_IS_ADDR_LOOPBACK(&address) || IN6_IS_ADDR_UNSPECIFIED(&address) ||
      IN6_IS_ADDR_LINKLOCAL(&address))
    return AddressScope::local;
  // IPv4-compatible (::/96) and NAT64 (64:ff9b::/96) addresses lead to the IPv4 address they carry.
  if (startsWith(b, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}) ||
      startsWith(b, {0, 0x64, 0xff, 0x9b, 0, 0, 0, 0, 0, 0, 0, 0})) {
    const AddressScope carried = ipv4Scope(lastFour(b));
    return carried == AddressScope::global ? AddressScope::special : carried;
  }
  // Must precede the 2000::/3 test, which would make these addresses special and so refuse them
  // even where private networks are allowed.
  if ((b[0] & 0xFE) == 0xFC) return AddressScope::privateNetwork;  // fc00::/7, unique local
  const bool globalUnicast = (b[0] & 0xE0) == 0x20;                // 2000::/3
  const bool protocolBlock = b[0] == 0x20 && b[1] == 0x01 && (b[2] & 0xFE) == 0;    // 2001::/23
  const bool documentation = startsWith(b, {0x20, 0x01, 0x0d, 0xb8}) ||             // 2001:db8::/32
                             (b[0] == 0x3f && b[1] == 0xff && (b[2] & 0xF0) == 0);  // 3fff::/20
  const bool sixToFour = b[0] == 0x20 && b[1] == 0x02;                              // 2002::/16
  if (!globalUnicast || protocolBlock || documentation || sixToFour) return AddressScope::special;
  return AddressScope::global;
}

}  // namespace

bool validMailServerHost(const std::string& host) {
  if (dottedQuad(host) || bracketedIpv6(host)) return true;
  // A bracketed host that reaches this point did not parse as IPv6. validHost looks just at the
  // characters in brackets and would accept "[1:2]", so it is refused here.
  if (!validHost(host) || host.front() == '[') return false;
  std::string name = ascii::toLower(host);
  // With the final dot left in place, the last label of "mail.example.org." would be empty, pass
  // the all-digits test below and get a valid name refused. validHost has already ruled out an
  // empty name.
  if (name.back() == '.') name.pop_back();
  if (name == "localhost") return true;
  const auto lastDot = name.rfind('.');
  if (lastDot == std::string::npos) return false;
  const std::string last = name.substr(lastDot + 1);
  return !std::all_of(last.begin(), last.end(), [](unsigned char c) { return std::isdigit(c); });
}

AddressScope addressScope(const sockaddr* address) {
  if (address->sa_family == AF_INET)
    return ipv4Scope(ntohl(reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr));
  if (address->sa_family == AF_INET6)
    return ipv6Scope(reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr);
  return AddressScope::special;  // anything that is not IP is not for us
}

std::optional<AddressScope> literalScope(const std::string& host) {
  if (dottedQuad(host)) {
    in_addr a{};
    inet_pton(AF_INET, host.c_str(), &a);
    return ipv4Scope(ntohl(a.s_addr));
  }
  if (const auto v6 = bracketedIpv6(host)) return ipv6Scope(*v6);
  return std::nullopt;
}

bool mayConnect(AddressScope scope, const NetPolicy& policy) {
  switch (scope) {
    case AddressScope::global:
      return true;
    case AddressScope::local:
    case AddressScope::privateNetwork:
      return policy.allowLoopback;
    case AddressScope::special:
      return false;
  }
  return false;
}

bool validHost(const std::string& host) {
  if (host.empty() || host.size() > 253) return false;
  if (host.front() == '[') {
    if (host.size() < 4 || host.back() != ']') return false;
    return std::all_of(host.begin() + 1, host.end() - 1, [](unsigned char c) {
      return std::isxdigit(c) != 0 || c == ':' || c == '.';
    });
  }
  std::string name = host.back() == '.' ? host.substr(0, host.size() - 1) : host;
  std::size_t start = 0;
  while (true) {
    const auto dot = name.find('.', start);
    // For "a..b" the second round starts at the second dot and yields an empty label, which
    // validLabel refuses.
    if (!validLabel(name.substr(start, dot == std::string::npos ? std::string::npos : dot - start)))
      return false;
    if (dot == std::string::npos) return true;
    start = dot + 1;
  }
}

bool isLoopbackName(const std::string& host) {
  std::string h = ascii::toLower(host);
  if (!h.empty() && h.back() == '.') h.pop_back();
  if (h == "localhost" || h == "[::1]" || h == "[::]" || h == "0.0.0.0") return true;
  if (h.size() > 10 && h.compare(h.size() - 10, 10, ".localhost") == 0) return true;
  const bool dotted = !h.empty() && std::all_of(h.begin(), h.end(), [](unsigned char c) {
    return std::isdigit(c) != 0 || c == '.';
  });
  // The digits-and-dots test keeps a DNS name such as "127.example.org" from counting as loopback.
  return dotted && (h.rfind("127.", 0) == 0 || h.rfind("0.", 0) == 0);
}

Outcome<ImapEndpoint> imapEndpoint(const std::string& host, int port, const NetPolicy& policy) {
  if (!validMailServerHost(host)) return MailFailure{"invalid_host", "not a host name: " + host};
  const bool loopback = isLoopbackName(host);
  if (loopback && !policy.allowLoopback) {
    return MailFailure{"host_not_allowed", host + " is this machine"};
  }
  // Catches literals that isLoopbackName does not list, such as "[0:0:0:0:0:0:0:1]" or 10.0.0.5. A
  // DNS name has no literal scope and passes on to the port check.
  if (const auto scope = literalScope(host); scope && !mayConnect(*scope, policy)) {
    return MailFailure{"host_not_allowed", host + " is no global unicast address"};
  }
  if (port == 993 || (loopback && port != 143 && port > 0 && port < 65536)) {
    return ImapEndpoint{"imaps://" + host + ":" + std::to_string(port) + "/", false};
  }
  if (port == 143) return ImapEndpoint{"imap://" + host + ":143/", true};
  return MailFailure{"port_not_allowed", "port " + std::to_string(port)};
}

}  // namespace rivo::mail
