// The keyring plugin when the Secret Service cannot open its collection (run through
// with-keyring.sh --locked): writes fail with the store's text, reads give null, and nothing is
// kept anywhere else.
#include <gtest/gtest.h>

#include "rivo/plugins/keyring_plugin.h"
#include "rivo/plugins/testing/fake_app_handle.h"

namespace rivo::plugins {
namespace {

using shell::Json;

bool isStoreText(const std::string& text) {
  return text.rfind("Platform secure storage failure: ", 0) == 0 ||
         text.rfind("Couldn't access platform secure storage: ", 0) == 0;
}

TEST(LockedSecretService, WritesFailWithTheStoreTextAndReadsGiveNull) {
  auto plugin = makeKeyringPlugin();
  testing::FakeAppHandle app;
  const Json key = {{"service", "com.belura.rivo"}, {"user", "sb-auth"}};
  Json entry = key;
  entry["password"] = "token";

  auto set = plugin->invoke(app, "set_password", entry);
  ASSERT_TRUE(set.has_value());
  ASSERT_FALSE(*set);
  EXPECT_TRUE(isStoreText(set->error())) << set->error();
  EXPECT_EQ(set->error().find("token"), std::string::npos);

  auto got = plugin->invoke(app, "get_password", key);
  ASSERT_TRUE(got && got->ok());
  EXPECT_TRUE(got->value().is_null());
}

TEST(LockedSecretService, TheReadAheadAtStartAsksForNoUnlockAndReadsStayNull) {
  auto plugin = makeKeyringPlugin();
  testing::FakeAppHandle app;
  ASSERT_TRUE(plugin->initialize(app, Json::object()));
  auto got =
      plugin->invoke(app, "get_password", {{"service", "com.belura.rivo"}, {"user", "sb-auth"}});
  ASSERT_TRUE(got && got->ok());
  EXPECT_TRUE(got->value().is_null());
}

}  // namespace
}  // namespace rivo::plugins
