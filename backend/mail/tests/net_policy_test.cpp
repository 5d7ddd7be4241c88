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
        EndpointCase{"blank", "imap .example", 993, false, "", "invalid_host"},
        EndpointCase{"trailing_dot", "imap.ionos.de.", 993, false, "imaps://imap.ionos.de.:993/",
                     ""},
        EndpointCase{"punycode", "xn--mnchen-3ya.de", 993, false, "imaps://xn--mnchen-3ya.de:993/",
                     ""},
        EndpointCase{"single_word", "true", 993, false, "", "invalid_host"},
        EndpointCase{"single_word_with_hyphen", "not-a-uuid", 993, false, "", "invalid_host"},
        EndpointCase{"single_word_even_in_tests", "mailserver", 993, true, "", "invalid_host"},
        EndpointCase{"numeric_last_label", "1.2.3", 993, false, "", "invalid_host"},
        EndpointCase{"octet_too_large", "999.1.1.1", 993, false, "", "invalid_host"},
        EndpointCase{"octet_with_leading_zero", "010.0.0.1", 993, false, "", "invalid_host"},
        EndpointCase{"ipv6_unparsable", "[fe80::zz]", 993, false, "", "invalid_host"},
        EndpointCase{"ipv6_unclosed", "[2001:db8::1", 993, false, "", "invalid_host"},
        EndpointCase{"public_ipv4", "212.227.17.1", 993, false, "imaps://212.227.17.1:993/", ""},
        EndpointCase{"public_ipv6", "[2001:db8::1]", 993, false, "imaps://[2001:db8::1]:993/", ""},
        EndpointCase{"just_outside_172_16", "172.32.0.1", 993, false, "imaps://172.32.0.1:993/",
                     ""},
        EndpointCase{"private_10", "10.1.2.3", 993, false, "", "host_not_allowed"},
        EndpointCase{"private_172_16", "172.16.5.4", 993, false, "", "host_not_allowed"},
        EndpointCase{"private_192_168", "192.168.0.10", 143, false, "", "host_not_allowed"},
        EndpointCase{"shared_100_64", "100.64.0.1", 993, false, "", "host_not_allowed"},
        EndpointCase{"link_local", "169.254.169.254", 993, false, "", "host_not_allowed"},
        EndpointCase{"unique_local_ipv6", "[fd00::1]", 993, false, "", "host_not_allowed"},
        EndpointCase{"mapped_private", "[::ffff:10.0.0.1]", 993, false, "", "host_not_allowed"},
        EndpointCase{"private_in_tests", "10.1.2.3", 993, true, "imaps://10.1.2.3:993/", ""}),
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

TEST(PrivateAddress, PrivateNetworksAndNothingElse) {
  const struct {
    int family;
    const char* text;
    bool isPrivate;
  } cases[] = {
      {AF_INET, "10.0.0.1", true},
      {AF_INET, "172.16.0.1", true},
      {AF_INET, "172.31.255.255", true},
      {AF_INET, "192.168.1.1", true},
      {AF_INET, "100.64.0.1", true},
      {AF_INET, "100.127.255.255", true},
      {AF_INET, "172.15.255.255", false},
      {AF_INET, "172.32.0.0", false},
      {AF_INET, "100.128.0.0", false},
      {AF_INET, "212.227.17.1", false},
      {AF_INET, "127.0.0.1", false},  // local, not private: isLocalAddress has it
      {AF_INET6, "fd12:3456::1", true},
      {AF_INET6, "fc00::1", true},
      {AF_INET6, "::ffff:192.168.0.1", true},
      {AF_INET6, "2001:db8::1", false},
      {AF_INET6, "fe80::1", false},
  };
  for (const auto& c : cases) {
    sockaddr_storage storage{};
    auto* address = reinterpret_cast<sockaddr*>(&storage);
    address->sa_family = static_cast<sa_family_t>(c.family);
    void* bytes = c.family == AF_INET
                      ? static_cast<void*>(&reinterpret_cast<sockaddr_in*>(&storage)->sin_addr)
                      : static_cast<void*>(&reinterpret_cast<sockaddr_in6*>(&storage)->sin6_addr);
    ASSERT_EQ(inet_pton(c.family, c.text, bytes), 1) << c.text;
    EXPECT_EQ(isPrivateAddress(address), c.isPrivate) << c.text;
  }
}

}  // namespace
}  // namespace rivo::mail
