/*
 * Parses gateway settings from JSON text and checks which are accepted, which are refused and what
 * is filled in when a setting is absent. The tests start from one minimal valid configuration and
 * append the setting in question, so a refusal can be traced to that setting. Refusal comes back
 * as an error result rather than an exception.
 */
#include "gateway_config.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace rivo::backend {
namespace {

// Long enough to be accepted, as is the secret below; the tests for refusal swap in "short" for
// one of them at a time.
const std::string kKey = "sb_publishable_" + std::string(31, 'k');
const std::string kSecret(40, 's');

// The extra settings go in just before the closing brace and must start with a comma, as in
// `,"pool_size":0`. Values are not escaped, so a quote inside one would break the JSON.
std::string configJson(const std::string& key, const std::string& secret,
                       const std::string& extra = "") {
  return R"({"database":"dbname=x","publishable_key":")" + key + R"(","jwt_secret":")" + secret +
         R"(","redirect_allow_list":["belura://reset-password"])" + extra + "}";
}

TEST(GatewayConfig, ReadsSettingsWithDefaults) {
  auto c = parseGatewayConfig(configJson(
      kKey, kSecret, R"(,"jwt_lifetime_seconds":5,"allowed_origins":["rivo://localhost"])"));
  ASSERT_TRUE(c) << c.error();
  EXPECT_EQ(c.value().jwtLifetimeSeconds, 5);
  EXPECT_EQ(c.value().allowedOrigins, std::vector<std::string>{"rivo://localhost"});
  // Not set in the text above, so this is the default.
  EXPECT_EQ(c.value().reauthenticationSeconds, 300);
}

TEST(GatewayConfig, RejectsWeakOrMissingSecrets) {
  EXPECT_FALSE(parseGatewayConfig("not json"));
  EXPECT_FALSE(parseGatewayConfig(configJson("short", kSecret)));
  EXPECT_FALSE(parseGatewayConfig(configJson(kKey, "short")));
  // Lacks the database and the redirect list as well as the JWT secret, so it shows only that such
  // a fragment is refused, not which absence decides it.
  EXPECT_FALSE(parseGatewayConfig(R"({"publishable_key":")" + kKey + R"("})"));
  EXPECT_FALSE(parseGatewayConfig(configJson(kKey, kSecret, R"(,"pool_size":0)")));
}

// A zero limit would refuse every read (or, for a timeout, bound nothing): refused at start.
TEST(GatewayConfig, RequestLimitsMustBePositive) {
  // Declared as std::string because the texts below are joined with +, which two plain character
  // pointers do not support. The accepted value 1 shows that the key is known and that 0 and -1
  // are refused for their value.
  for (const std::string key :
       {"read_timeout_ms", "statement_timeout_ms", "max_response_bytes", "max_embed_rows"}) {
    EXPECT_FALSE(parseGatewayConfig(configJson(kKey, kSecret, ",\"" + key + "\":0"))) << key;
    EXPECT_FALSE(parseGatewayConfig(configJson(kKey, kSecret, ",\"" + key + "\":-1"))) << key;
    EXPECT_TRUE(parseGatewayConfig(configJson(kKey, kSecret, ",\"" + key + "\":1"))) << key;
  }
}

// The limits that keep one client, one user or one workspace from taking what others need.
TEST(GatewayConfig, LimitsPerClientUserAndWorkspaceHaveDefaultsAndMustBePositive) {
  auto c = parseGatewayConfig(configJson(kKey, kSecret));
  ASSERT_TRUE(c) << c.error();
  EXPECT_EQ(c.value().maxConnectionsPerClient, 256u);
  EXPECT_EQ(c.value().maxConnectionsPerUser, 64u);
  EXPECT_EQ(c.value().headTimeoutMs, 5000);
  // 5 GiB per workspace; the hourly allowance per user below is 512 MiB.
  EXPECT_EQ(c.value().storageWorkspaceBytes, 5368709120);
  EXPECT_EQ(c.value().storageUserBytesPerHour, 536870912);
  EXPECT_EQ(c.value().storageUserUploadsPerHour, 300);
  // One day in seconds.
  EXPECT_EQ(c.value().unregisteredUploadLifetimeSeconds, 86400);
  for (const std::string key :
       {"max_connections_per_client", "max_connections_per_user", "head_timeout_ms",
        "storage_workspace_bytes", "storage_user_bytes_per_hour", "storage_user_uploads_per_hour",
        "unregistered_upload_lifetime_seconds"}) {
    EXPECT_FALSE(parseGatewayConfig(configJson(kKey, kSecret, ",\"" + key + "\":0"))) << key;
    EXPECT_TRUE(parseGatewayConfig(configJson(kKey, kSecret, ",\"" + key + "\":1"))) << key;
  }
}

TEST(GatewayConfig, StorageNeedsASigningSecret) {
  auto off = parseGatewayConfig(configJson(kKey, kSecret));
  ASSERT_TRUE(off) << off.error();
  EXPECT_EQ(off.value().storageDir, "");
  // The size limit has its default, 25 MiB, even while no storage directory is set.
  EXPECT_EQ(off.value().maxObjectBytes, 26214400u);
  // Naming a directory makes the signing secret compulsory, and a short one is refused just like a
  // missing one.
  EXPECT_FALSE(parseGatewayConfig(configJson(kKey, kSecret, R"(,"storage_dir":"/tmp/s")")));
  EXPECT_FALSE(parseGatewayConfig(
      configJson(kKey, kSecret, R"(,"storage_dir":"/tmp/s","storage_signing_secret":"short")")));
  auto on = parseGatewayConfig(configJson(
      kKey, kSecret, R"(,"storage_dir":"/tmp/s","storage_signing_secret":")" + kSecret + "\""));
  ASSERT_TRUE(on) << on.error();
  EXPECT_EQ(on.value().storageSigningSecret, kSecret);
}

TEST(GatewayConfig, ReservedConnectionsAreASixteenthUnlessSetAndAlwaysFewerThanAll) {
  struct Case {
    std::string extra;
    std::optional<std::size_t> reserved;  // nothing: refused
  };
  // The sixteenth is a whole-number division: 8 / 16 gives 0 and 4096 / 16 gives 256. The default
  // of 64 puts the default maximum between 1024 and 1039, so 2000 reserved connections exceed it.
  // 99 of 100 is the most that still leaves one unreserved.
  const std::vector<Case> cases = {
      {"", 64},
      {R"(,"max_connections":8)", 0},
      {R"(,"max_connections":4096)", 256},
      {R"(,"max_connections":100,"reserved_connections":99)", 99},
      {R"(,"max_connections":100,"reserved_connections":100)", std::nullopt},
      {R"(,"reserved_connections":2000)", std::nullopt},
  };
  for (const auto& c : cases) {
    auto config = parseGatewayConfig(configJson(kKey, kSecret, c.extra));
    // A refused configuration becomes an empty optional, so one comparison covers both outcomes
    // and value() is read only on success.
    EXPECT_EQ(config ? std::optional(config.value().reservedConnections) : std::nullopt, c.reserved)
        << c.extra;
  }
}

}  // namespace
}  // namespace rivo::backend
