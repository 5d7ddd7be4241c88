/*
 * Feeds JSON text straight to parseRunnerConfig, so no file is needed.
 */
#include "runner_config.h"

#include <gtest/gtest.h>

namespace rivo::jobs {
namespace {

TEST(RunnerConfig, DefaultsAndRelay) {
  // Only the required keys and the security mode are given, so the other expectations show the
  // defaults, including mailbox login being on.
  auto c = parseRunnerConfig(
      R"({"database":"dbname=x","relay":{"host":"127.0.0.1","port":2525,"security":"tls"}})");
  ASSERT_TRUE(c) << c.error();
  EXPECT_EQ(c.value().mailFetchIntervalSeconds, 120);
  EXPECT_FALSE(c.value().manualClock);
  EXPECT_FALSE(c.value().policy.allowLoopback);
  ASSERT_TRUE(c.value().relay);
  EXPECT_TRUE(c.value().relay->implicitTls);
  EXPECT_TRUE(c.value().relay->loginWithMailbox);
}

TEST(RunnerConfig, Refusals) {
  // In order: not an object, no database, zero interval, unknown security mode, relay without
  // port, zero limit.
  for (const char* text : {"[]", R"({})", R"({"database":"x","mail_fetch_interval_seconds":0})",
                           R"({"database":"x","relay":{"host":"h","port":25,"security":"none"}})",
                           R"({"database":"x","relay":{"host":"h"}})",
                           R"({"database":"x","initial_fetch_limit":0})"}) {
    EXPECT_FALSE(parseRunnerConfig(text)) << text;
  }
}

}  // namespace
}  // namespace rivo::jobs
