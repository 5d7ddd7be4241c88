#include "net_policy.h"

#include <netinet/in.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "rivo/ascii.h"

namespace rivo::mail {
namespace {

bool validLabel(const std::string& label) {
  if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-')
    return false;
  return std::all_of(label.begin(), label.end(),
                     [](unsigned char c) { return std::isalnum(c) != 0 || c == '-'; });
}

}  // namespace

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
    const std::uint32_t a = ntohl(in->sin_addr.s_addr);
    return (a >> 24) == 127 || (a >> 24) == 0 || (a >> 16) == 0xA9FE;  // 127/8, 0/8, 169.254/16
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
  if (!validHost(host)) return MailFailure{"invalid_host", "not a host name: " + host};
  const bool loopback = isLoopbackName(host);
  if (loopback && !policy.allowLoopback) {
    return MailFailure{"host_not_allowed", host + " is this machine"};
  }
  if (port == 993 || (loopback && port != 143 && port > 0 && port < 65536)) {
    return ImapEndpoint{"imaps://" + host + ":" + std::to_string(port) + "/", false};
  }
  if (port == 143) return ImapEndpoint{"imap://" + host + ":143/", true};
  return MailFailure{"port_not_allowed", "port " + std::to_string(port)};
}

}  // namespace rivo::mail
