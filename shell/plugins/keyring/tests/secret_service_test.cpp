// The keyring plugin against a real Secret Service (gnome-keyring in a private D-Bus session;
// run through with-keyring.sh).
#include <gtest/gtest.h>

#include <map>

#include "rivo/plugins/keyring_plugin.h"
#include "rivo/plugins/testing/fake_app_handle.h"

namespace rivo::plugins {
namespace {

using shell::CommandResult;
using shell::Json;

// The entries live in the Secret Service and not in the plugin, so they can outlast the fixture of
// the test that wrote them. Tests that store something therefore use users of their own, and a new
// test should do the same.
class SecretServiceKeyring : public ::testing::Test {
 protected:
  // An unknown command comes back as an empty optional; turning it into an error lets a mistyped
  // command fail the same assertions as a failed one.
  CommandResult call(std::string_view command, const Json& args) {
    auto result = plugin->invoke(app, command, args);
    return result ? std::move(*result) : CommandResult(Error{"no such command"});
  }
  static Json key(std::string_view user) {
    return {{"service", "com.belura.rivo"}, {"user", std::string(user)}};
  }
  // Built on key(), so a write and the later read name the same service and user.
  static Json entry(std::string_view user, const std::string& password) {
    auto args = key(user);
    args["password"] = password;
    return args;
  }

  std::unique_ptr<shell::Plugin> plugin = makeKeyringPlugin();
  testing::FakeAppHandle app;
};

TEST_F(SecretServiceKeyring, NeverStoredKeyIsNull) {
  auto got = call("get_password", key("never-stored"));
  ASSERT_TRUE(got) << got.error();
  EXPECT_TRUE(got.value().is_null());
}

TEST_F(SecretServiceKeyring, SetReplaceGetDelete) {
  ASSERT_TRUE(call("set_password", entry("sb-auth", "first")));
  // The second write to the same key must replace the first value, and its non-ASCII euro sign
  // must survive the store.
  ASSERT_TRUE(call("set_password", entry("sb-auth", "zweiter Wert \xE2\x82\xAC")));
  // This user begins with the other one's name, so the delete below shows that the whole user is
  // compared and not a prefix.
  ASSERT_TRUE(call("set_password", entry("sb-auth-other", "other")));
  auto got = call("get_password", key("sb-auth"));
  ASSERT_TRUE(got) << got.error();
  EXPECT_EQ(got.value(), Json("zweiter Wert \xE2\x82\xAC"));

  auto removed = call("delete_password", key("sb-auth"));
  ASSERT_TRUE(removed) << removed.error();
  got = call("get_password", key("sb-auth"));
  ASSERT_TRUE(got);
  EXPECT_TRUE(got.value().is_null());
  EXPECT_EQ(call("get_password", key("sb-auth-other")).value(), Json("other"));

  // Deleting an absent entry is an error, while reading one gives null.
  auto again = call("delete_password", key("sb-auth"));
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error(), "No matching entry found in secure storage");
}

TEST_F(SecretServiceKeyring, ValuesRoundTripExactlyIncludingLoneSurrogates) {
  // 1280 ASCII characters take 2560 bytes in UTF-16, exactly the limit. The literal after "a" is
  // split because a hex escape would otherwise take the following "b" as another digit. The
  // explicit length 10 keeps the text after the NUL.
  const std::string values[] = {
      "",
      std::string(1200, 'x'),
      std::string(1280, 'y'),
      "\xED\xA0\x80",  // U+D800 alone
      "a\xED\xB0\x80"
      "b\xED\xA0\x80",                        // low surrogate, then a high one at the end
      "\xF0\x9F\x98\x80 \xEF\xBB\xBF\r\n\t",  // emoji, BOM, control characters
      std::string("nul\0inside", 10),
  };
  for (const auto& value : values) {
    ASSERT_TRUE(call("set_password", entry("round-trip", value))) << value;
    auto got = call("get_password", key("round-trip"));
    ASSERT_TRUE(got && got.value().is_string()) << value;
    EXPECT_EQ(got.value().get<std::string>(), value);
  }
}

TEST_F(SecretServiceKeyring, APluginStartingWithKeptEntriesReadsThemAhead) {
  ASSERT_TRUE(call("set_password", entry("sb-auth_chunks", "2")));
  ASSERT_TRUE(call("set_password", entry("sb-auth_0", std::string(1200, 'a'))));
  ASSERT_TRUE(call("set_password", entry("sb-auth_1", "ende \xE2\x82\xAC")));

  // Reads the store without the plugin, to check the targets and secrets a read of the whole
  // service returns.
  auto found = platform::makeSecretServiceStore()->readService("com.belura.rivo");
  ASSERT_TRUE(found) << found.error();
  std::map<std::string, std::string> byTarget;
  // The number of entries is not checked, since other tests may have left some under this service.
  for (const auto& credential : found.value()) {
    EXPECT_EQ(credential.key.target, credential.key.user + ".com.belura.rivo");
    byTarget[credential.key.target] = credential.secret;
  }
  EXPECT_EQ(byTarget.at("sb-auth_1.com.belura.rivo"), "ende \xE2\x82\xAC");

  // The next start: the same answers as reading each entry, and none for a key never stored.
  auto next = makeKeyringPlugin();
  // The fixture's own plugin is never initialized, so only this one takes the start-up path.
  ASSERT_TRUE(next->initialize(app, Json::object()));
  const auto read = [&](std::string_view user) {
    return next->invoke(app, "get_password", key(user));
  };
  EXPECT_EQ(read("sb-auth_chunks")->value(), Json("2"));
  EXPECT_EQ(read("sb-auth_0")->value(), Json(std::string(1200, 'a')));
  EXPECT_EQ(read("sb-auth_1")->value(), Json("ende \xE2\x82\xAC"));
  EXPECT_TRUE(read("never-stored")->value().is_null());
}

TEST_F(SecretServiceKeyring, OverlongPasswordIsRefusedAndNothingStored) {
  // One character over the limit: 1281 * 2 = 2562 bytes.
  auto set = call("set_password", entry("too-long", std::string(1281, 'z')));
  ASSERT_FALSE(set);
  EXPECT_EQ(set.error(),
            "Attribute 'password encoded as UTF-16' is longer than platform limit of 2560 chars");
  EXPECT_TRUE(call("get_password", key("too-long")).value().is_null());
}

}  // namespace
}  // namespace rivo::plugins
