/*
 * Checks which mail servers may be contacted, at two points: imapEndpoint judges a configured host
 * and port, and addressScope with mayConnect judges the address a connection would go to.
 * Hand-written rows cover ports, URL forms and the looser test policy. A JSON table of hosts then
 * drives both points, so that a literal refused in the settings is refused as a resolved address
 * too.
 */
#include "net_policy.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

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
        EndpointCase{"loopback_allowed_any_port", "127.0.0.1", 40123, true,
                     "imaps://127.0.0.1:40123/", ""},
        EndpointCase{"trailing_dot", "imap.ionos.de.", 993, false, "imaps://imap.ionos.de.:993/",
                     ""},
        EndpointCase{"single_word_even_in_tests", "mailserver", 993, true, "", "invalid_host"},
        EndpointCase{"public_ipv6", "[2a00:1450:4001:80b::200e]", 993, false,
                     "imaps://[2a00:1450:4001:80b::200e]:993/", ""},
        EndpointCase{"private_in_tests", "10.1.2.3", 993, true, "imaps://10.1.2.3:993/", ""},
        EndpointCase{"multicast_even_in_tests", "224.0.0.1", 993, true, "", "host_not_allowed"},
        EndpointCase{"documentation_even_in_tests", "[2001:db8::1]", 993, true, "",
                     "host_not_allowed"}),
    [](const auto& p) { return std::string(p.param.name); });

struct HostCase {
  std::string host;
  std::string refusal;  // empty: accepted
};

// The table the database's check is held to as well (conformance/imap_hosts.test.mjs).
std::vector<HostCase> sharedHostCases() {
  std::ifstream in(RIVO_SERVER_HOST_CASES);
  // With exceptions off, a missing or malformed file yields a discarded value, which is not an
  // object, so the function returns an empty list.
  const auto table = nlohmann::json::parse(in, nullptr, false);
  std::vector<HostCase> cases;
  if (!table.is_object()) return cases;
  for (const auto& c : table["cases"]) {
    cases.push_back({c["host"].get<std::string>(),
                     c["refusal"].is_null() ? std::string() : c["refusal"].get<std::string>()});
  }
  return cases;
}

TEST(ServerHosts, TheRunnerDecidesAsTheSharedTableSays) {
  const auto cases = sharedHostCases();
  // Stops the test when the table could not be read; the loop would otherwise pass without
  // checking a single host.
  ASSERT_GT(cases.size(), 40u) << RIVO_SERVER_HOST_CASES;
  for (const auto& c : cases) {
    const auto e = imapEndpoint(c.host, 993, {false, ""});
    EXPECT_EQ(e ? std::string() : e.failure().code, c.refusal) << c.host;
  }
}

// What a name resolves to is held to the same rule when the runner connects: every literal of the
// table, as the address a lookup could answer.
TEST(ServerHosts, AResolvedAddressMayBeConnectedToAsItsLiteral) {
  for (const auto& c : sharedHostCases()) {
    const auto scope = literalScope(c.host);
    // Names have no scope of their own, and literals refused as invalid_host are not compared, so
    // neither is turned into an address.
    if (!scope || c.refusal == "invalid_host") continue;
    sockaddr_storage storage{};
    auto* address = reinterpret_cast<sockaddr*>(&storage);
    const bool v6 = c.host.front() == '[';
    address->sa_family = static_cast<sa_family_t>(v6 ? AF_INET6 : AF_INET);
    void* bytes = v6 ? static_cast<void*>(&reinterpret_cast<sockaddr_in6*>(&storage)->sin6_addr)
                     : static_cast<void*>(&reinterpret_cast<sockaddr_in*>(&storage)->sin_addr);
    // inet_pton takes the bare address, so the brackets go: "[2001:db8::1]" has 13 characters, and
    // substr(1, 11) leaves "2001:db8::1".
    const std::string text = v6 ? c.host.substr(1, c.host.size() - 2) : c.host;
    ASSERT_EQ(inet_pton(v6 ? AF_INET6 : AF_INET, text.c_str(), bytes), 1) << c.host;
    EXPECT_EQ(addressScope(address), *scope) << c.host;
    EXPECT_EQ(mayConnect(addressScope(address), {false, ""}), c.refusal.empty()) << c.host;
  }
}

TEST(ServerHosts, TestInstancesReachThisMachineAndPrivateNetworksButNothingSpecial) {
  const NetPolicy tests{true, ""};
  EXPECT_TRUE(mayConnect(AddressScope::global, tests));
  EXPECT_TRUE(mayConnect(AddressScope::local, tests));
  EXPECT_TRUE(mayConnect(AddressScope::privateNetwork, tests));
  EXPECT_FALSE(mayConnect(AddressScope::special, tests));
  // A family that is neither IPv4 nor IPv6 counts as special, the one scope that even the test
  // policy refuses.
  sockaddr local{};
  local.sa_family = AF_UNIX;
  EXPECT_EQ(addressScope(&local), AddressScope::special);
}

}  // namespace
}  // namespace rivo::mail
