// Our URL parser against Node's WHATWG URL on the same table of inputs.
#include "rivo/plugins/deep_link/url.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <utility>

#include <nlohmann/json.hpp>

namespace rivo::plugins::deep_link {
namespace {

std::string runCommand(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  if (!pipe) return {};
  std::string out;
  char chunk[4096];
  std::size_t n = 0;
  while ((n = std::fread(chunk, 1, sizeof chunk, pipe.get())) > 0) out.append(chunk, n);
  return out;
}

TEST(Url, SerialisesLikeNodesWhatwgUrl) {
  const std::string cases = RIVO_URL_CASES;
  std::ifstream in(cases);
  const auto inputs = nlohmann::json::parse(in);
  const std::string output = runCommand("node " + std::string(RIVO_URL_REFERENCE) + " " + cases);
  ASSERT_FALSE(output.empty()) << "node did not answer";
  const auto expected = nlohmann::json::parse(output);
  ASSERT_EQ(expected.size(), inputs.size());
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    const std::string input = inputs[i].get<std::string>();
    auto parsed = parseUrl(input);
    if (expected[i].is_null()) {
      EXPECT_FALSE(parsed) << "accepted " << nlohmann::json(input).dump() << " as "
                           << parsed.value().serialize();
    } else {
      ASSERT_TRUE(parsed) << nlohmann::json(input).dump() << ": " << parsed.error();
      EXPECT_EQ(parsed.value().serialize(), expected[i]["href"].get<std::string>())
          << nlohmann::json(input).dump();
    }
  }
}

TEST(Url, ExposesTheParts) {
  auto url = parseUrl("BELURA://invite/x?token=a%20b#f");
  ASSERT_TRUE(url);
  EXPECT_EQ(url.value().scheme, "belura");
  EXPECT_EQ(url.value().host, "invite");
  EXPECT_EQ(url.value().path, std::vector<std::string>{"x"});
  EXPECT_EQ(url.value().query, "token=a%20b");
  EXPECT_EQ(url.value().fragment, "f");
  EXPECT_FALSE(url.value().isSpecial());
}

TEST(Url, KeepsTheRootSlashWhenDoubleDotsEmptyThePath) {
  // The standard appends an empty segment after a final "..", so "/usr/.." is "/" and not a lack
  // of a path. Node 20's parser drops it for non-special URLs; found by comparing the fuzz corpus.
  const std::pair<const char*, const char*> cases[] = {
      {"non-spec:/..", "non-spec:/"},
      {"belura:/../../..", "belura:/"},
      {"belura://host/../..", "belura://host/"},
      {"belura:/ir/.%2e/..", "belura:/"},
      {"belura:/a/..//b", "belura:/.//b"},
  };
  for (const auto& [input, href] : cases) {
    auto url = parseUrl(input);
    ASSERT_TRUE(url) << input;
    EXPECT_EQ(url.value().serialize(), href) << input;
    EXPECT_EQ(parseUrl(href).value().serialize(), href) << input;
  }
}

TEST(Url, RefusesInternationalisedDomainsOfSpecialSchemes) {
  // Node would map these with IDNA; without its tables we refuse rather than guess.
  EXPECT_FALSE(parseUrl("https://bücher.example/"));
  EXPECT_TRUE(parseUrl("belura://bücher.example/"));
}

}  // namespace
}  // namespace rivo::plugins::deep_link
