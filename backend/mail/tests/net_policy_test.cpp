#include "net_policy.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <gtest/gtest.h>

namespace rivo::mail {
namespace {

struct EndpointCase {
  const char* name;
  const char* host;
  int port;
  bool allowLoopback;
  const char* url;  // empty: refused with `code`
  const char* code;
};

class Endpoints : public testing::TestWithParam<EndpointCase> {};

TEST_P(Endpoints, Decide) {
  const auto& c = GetParam();
  const auto e = imapEndpoint(c.host, c.port, {c.allowLoopback, ""});
  if (std::string(c.url).empty()) {
    ASSERT_FALSE(e);
    EXPECT_EQ(e.failure().code, c.code);
  } else {
    ASSERT_TRUE(e) << e.failure().code;
    EXPECT_EQ(e.value().url, c.url);
    EXPECT_EQ(e.value().startTls, c.port == 143);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rules, Endpoints,
    testing::Values(
        EndpointCase{"tls_port", "imap.ionos.de", 993, false, "imaps://imap.ionos.de:993/", ""},
        EndpointCase{"starttls_port", "imap.ionos.de", 143, false, "imap://imap.ionos.de:143/", ""},
        EndpointCase{"other_port", "imap.ionos.de", 4190, false, "", "port_not_allowed"},
        EndpointCase{"loopback_refused", "127.0.0.1", 993, false, "", "host_not_allowed"},
        EndpointCase{"localhost_refused", "LocalHost.", 993, false, "", "host_not_allowed"},
        EndpointCase{"ipv6_loopback_refused", "[::1]", 993, false, "", "host_not_allowed"},
        EndpointCase{"loopback_allowed_any_port", "127.0.0.1", 40123, true,
                     "imaps://127.0.0.1:40123/", ""},
        EndpointCase{"url_injection", "evil.example/INBOX?x", 993, false, "", "invalid_host"},
        EndpointCase{"credentials_injection", "user@evil.example", 993, false, "", "invalid_host"},
        EndpointCase{"blank", "imap .example", 993, false, "", "invalid_host"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(LocalAddress, LoopbackUnspecifiedAndLinkLocal) {
  auto v4 = [](const char* text) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    inet_pton(AF_INET, text, &a.sin_addr);
    return isLocalAddress(reinterpret_cast<const sockaddr*>(&a));
  };
  auto v6 = [](const char* text) {
    sockaddr_in6 a{};
    a.sin6_family = AF_INET6;
    inet_pton(AF_INET6, text, &a.sin6_addr);
    return isLocalAddress(reinterpret_cast<const sockaddr*>(&a));
  };
  EXPECT_TRUE(v4("127.0.0.1"));
  EXPECT_TRUE(v4("127.8.9.10"));
  EXPECT_TRUE(v4("0.0.0.0"));
  EXPECT_TRUE(v4("169.254.169.254"));
  EXPECT_FALSE(v4("212.227.17.1"));
  EXPECT_FALSE(v4("10.1.2.3"));
  EXPECT_TRUE(v6("::1"));
  EXPECT_TRUE(v6("::"));
  EXPECT_TRUE(v6("fe80::1"));
  EXPECT_TRUE(v6("::ffff:127.0.0.1"));
  EXPECT_FALSE(v6("2001:db8::1"));
}

}  // namespace
}  // namespace rivo::mail
