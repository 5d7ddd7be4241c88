#include "net_policy.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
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
  return inet_ntop(AF_INET, &parsed, written, sizeof written) != nullptr && host == written;
}

std::optional<in6_addr> bracketedIpv6(const std::string& host) {
  if (host.size() < 4 || host.front() != '[' || host.back() != ']') return std::nullopt;
  in6_addr parsed{};
  if (inet_pton(AF_INET6, host.substr(1, host.size() - 2).c_str(), &parsed) != 1)
    return std::nullopt;
  return parsed;
}

bool privateIpv4(std::uint32_t a) {
  return (a >> 24) == 10 || (a >> 20) == 0xAC1 || (a >> 16) == 0xC0A8 ||
         (a >> 22) == (100u << 2 | 1u);  // 10/8, 172.16/12, 192.168/16, 100.64/10
}

bool localIpv4(std::uint32_t a) {
  return (a >> 24) == 127 || (a >> 24) == 0 || (a >> 16) == 0xA9FE;  // 127/8, 0/8, 169.254/16
}

}  // namespace

bool validMailServerHost(const std::string& host) {
  if (dottedQuad(host) || bracketedIpv6(host)) return true;
  if (!validHost(host) || host.front() == '[') return false;
  std::string name = ascii::toLower(host);
  if (name.back() == '.') name.pop_back();
  if (name == "localhost") return true;
  const auto lastDot = name.rfind('.');
  if (lastDot == std::string::npos) return false;
  const std::string last = name.substr(lastDot + 1);
  return !std::all_of(last.begin(), last.end(), [](unsigned char c) { return std::isdigit(c); });
}

bool isPrivateAddress(const sockaddr* address) {
  if (address->sa_family == AF_INET) {
    const auto* in = reinterpret_cast<const sockaddr_in*>(address);
    return privateIpv4(ntohl(in->sin_addr.s_addr));
  }
  if (address->sa_family == AF_INET6) {
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(address);
    const auto& b = in6->sin6_addr.s6_addr;
    if ((b[0] & 0xFE) == 0xFC) return true;  // fc00::/7, unique local
    if (IN6_IS_ADDR_V4MAPPED(&in6->sin6_addr)) {
      return privateIpv4(static_cast<std::uint32_t>(b[12]) << 24 |
                         static_cast<std::uint32_t>(b[13]) << 16 |
                         static_cast<std::uint32_t>(b[14]) << 8 | b[15]);
    }
  }
  return false;
}

bool isLocalOrPrivateLiteral(const std::string& host) {
  if (dottedQuad(host)) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    inet_pton(AF_INET, host.c_str(), &a.sin_addr);
    const auto* address = reinterpret_cast<const sockaddr*>(&a);
    return isLocalAddress(address) || isPrivateAddress(address);
  }
  if (const auto v6 = bracketedIpv6(host)) {
    sockaddr_in6 a{};
    a.sin6_family = AF_INET6;
    a.sin6_addr = *v6;
    const auto* address = reinterpret_cast<const sockaddr*>(&a);
    return isLocalAddress(address) || isPrivateAddress(address);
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
  return dotted && (h.rfind("127.", 0) == 0 || h.rfind("0.", 0) == 0);
}

bool isLocalAddress(const sockaddr* address) {
  if (address->sa_family == AF_INET) {
    const auto* in = reinterpret_cast<const sockaddr_in*>(address);
    return localIpv4(ntohl(in->sin_addr.s_addr));
  }
  if (address->sa_family == AF_INET6) {
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(address);
    const auto& b = in6->sin6_addr.s6_addr;
    if (IN6_IS_ADDR_LOOPBACK(&in6->sin6_addr) || IN6_IS_ADDR_UNSPECIFIED(&in6->sin6_addr) ||
        IN6_IS_ADDR_LINKLOCAL(&in6->sin6_addr)) {
      return true;
    }
    if (IN6_IS_ADDR_V4MAPPED(&in6->sin6_addr)) {
      return b[12] == 127 || b[12] == 0 || (b[12] == 169 && b[13] == 254);
    }
    return false;
  }
  return true;  // anything that is not IP is not for us
}

Outcome<ImapEndpoint> imapEndpoint(const std::string& host, int port, const NetPolicy& policy) {
  if (!validMailServerHost(host)) return MailFailure{"invalid_host", "not a host name: " + host};
  const bool loopback = isLoopbackName(host);
  if (loopback && !policy.allowLoopback) {
    return MailFailure{"host_not_allowed", host + " is this machine"};
  }
  if (!policy.allowLoopback && isLocalOrPrivateLiteral(host)) {
    return MailFailure{"host_not_allowed", host + " is in a local or private network"};
  }
  if (port == 993 || (loopback && port != 143 && port > 0 && port < 65536)) {
    return ImapEndpoint{"imaps://" + host + ":" + std::to_string(port) + "/", false};
  }
  if (port == 143) return ImapEndpoint{"imap://" + host + ":143/", true};
  return MailFailure{"port_not_allowed", "port " + std::to_string(port)};
}

}  // namespace rivo::mail
