// The keyring plugin's argument reading, attribute limits and texts, over an in-memory store.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "credential_attributes.h"
#include "read_ahead.h"
#include "rivo/plugins/keyring_plugin.h"
#include "rivo/plugins/testing/fake_app_handle.h"

namespace rivo::plugins {
namespace {

using shell::CommandResult;
using shell::Json;

// Keeps secrets in a map by target alone, with switches that make calls fail. Nothing is locked,
// and readService runs on the read-ahead's thread once a plugin is initialized, so a test must let
// that search finish before it changes the map or the switches.
class MemoryStore : public platform::CredentialStore {
 public:
  Result<std::optional<std::string>> read(const platform::CredentialKey& key) override {
    // Counted before the failure check, so a failing read counts as well.
    ++reads;
    if (failure) return Error{*failure};
    auto it = entries.find(key.target);
    if (it == entries.end()) return std::optional<std::string>{};
    return std::optional<std::string>{it->second};
  }
  Status write(const platform::CredentialKey& key, const std::string& secret,
               const std::string& label) override {
    if (failure) return Error{*failure};
    entries[key.target] = secret;
    lastLabel = label;
    return okStatus();
  }
  // An absent entry is a successful false, which the plugin turns into its own "No matching entry"
  // error; only `failure` makes the call itself fail.
  Result<bool> remove(const platform::CredentialKey& key) override {
    if (failure) return Error{*failure};
    return entries.erase(key.target) > 0;
  }

  // Recovers the user by cutting the suffix off the target: for service "com.belura.rivo" the
  // suffix has 16 characters, so the 23 of "sb-auth.com.belura.rivo" leave "sb-auth". The dot in
  // the suffix keeps a name that merely ends in the same letters from matching.
  Result<std::vector<platform::StoredCredential>> readService(const std::string& service) override {
    if (serviceFailure) return Error{*serviceFailure};
    std::vector<platform::StoredCredential> found;
    const std::string suffix = "." + service;
    for (const auto& [target, secret] : entries) {
      if (!target.ends_with(suffix)) continue;
      found.push_back({{service, target.substr(0, target.size() - suffix.size()), target}, secret});
    }
    return found;
  }

  std::map<std::string, std::string> entries;  // target -> secret
  std::string lastLabel;
  std::optional<std::string> failure;
  // Separate from `failure`, so that the search can fail while reads of single entries still work.
  std::optional<std::string> serviceFailure;
  int reads = 0;
};

// Never calls initialize, so no read-ahead runs and every permitted read goes to the store.
class KeyringPluginTest : public ::testing::Test {
 protected:
  // For an unknown command this records a test failure and still returns an error result, so the
  // caller never dereferences an empty optional.
  CommandResult call(std::string_view command, const Json& args) {
    auto result = plugin->invoke(app, command, args);
    EXPECT_TRUE(result.has_value()) << command;
    return result ? std::move(*result) : CommandResult(Error{"no such command"});
  }

  // Must stay declared before `plugin`, whose initializer uses it: members are initialized in
  // order of declaration.
  std::shared_ptr<MemoryStore> store = std::make_shared<MemoryStore>();
  std::unique_ptr<shell::Plugin> plugin = makeKeyringPlugin(store);
  testing::FakeAppHandle app;
};

std::string repeated(std::string_view unit, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) out += unit;
  return out;
}

TEST_F(KeyringPluginTest, StoresUnderUserDotServiceAndRoundTrips) {
  EXPECT_EQ(plugin->name(), "keyring");
  auto set = call("set_password",
                  {{"service", "com.belura.rivo"}, {"user", "sb-auth"}, {"password", "geheim"}});
  ASSERT_TRUE(set) << set.error();
  EXPECT_TRUE(set.value().is_null());
  EXPECT_EQ(store->entries.at("sb-auth.com.belura.rivo"), "geheim");

  auto got = call("get_password", {{"service", "com.belura.rivo"}, {"user", "sb-auth"}});
  ASSERT_TRUE(got);
  EXPECT_EQ(got.value(), Json("geheim"));

  ASSERT_TRUE(call("delete_password", {{"service", "com.belura.rivo"}, {"user", "sb-auth"}}));
  EXPECT_TRUE(store->entries.empty());
}

TEST_F(KeyringPluginTest, MissingEntriesAndUnreadableStoreReadAsNull) {
  auto got = call("get_password", {{"service", "s"}, {"user", "never-stored"}});
  ASSERT_TRUE(got);
  EXPECT_TRUE(got.value().is_null());

  // The entry exists, so the null that follows can only come from the failure being hidden from
  // the page.
  store->entries["u.s"] = "x";
  store->failure = "Couldn't access platform secure storage: locked";
  got = call("get_password", {{"service", "s"}, {"user", "u"}});
  ASSERT_TRUE(got);
  EXPECT_TRUE(got.value().is_null());
}

// Unlike a read, removing something absent is an error, and the store's own failure texts come
// through unchanged.
TEST_F(KeyringPluginTest, StoreFailuresOfWritesAndDeletesReachThePage) {
  auto gone = call("delete_password", {{"service", "s"}, {"user", "nobody"}});
  ASSERT_FALSE(gone);
  EXPECT_EQ(gone.error(), "No matching entry found in secure storage");

  store->failure = "Platform secure storage failure: disk full";
  auto set = call("set_password", {{"service", "s"}, {"user", "u"}, {"password", "p"}});
  ASSERT_FALSE(set);
  EXPECT_EQ(set.error(), "Platform secure storage failure: disk full");
  auto del = call("delete_password", {{"service", "s"}, {"user", "u"}});
  ASSERT_FALSE(del);
  EXPECT_EQ(del.error(), "Platform secure storage failure: disk full");
}

TEST_F(KeyringPluginTest, PasswordLimitIs2560BytesOfUtf16) {
  const std::string eAcute = "\xC3\xA9";        // one UTF-16 unit
  const std::string clef = "\xF0\x9D\x84\x9E";  // U+1D11E, two units
  const std::string loneHigh = "\xED\xA0\x80";  // U+D800, one unit
  const struct {
    std::string password;
    bool accepted;
  } cases[] = {
      {repeated("a", 1280), true},       {repeated("a", 1281), false},
      {repeated(eAcute, 1280), true},    {repeated(eAcute, 1281), false},
      {repeated(clef, 640), true},       {repeated(clef, 640) + "a", false},
      {repeated(loneHigh, 1281), false}, {"", true},
  };
  for (const auto& c : cases) {
    auto set = call("set_password", {{"service", "s"}, {"user", "u"}, {"password", c.password}});
    EXPECT_EQ(set.ok(), c.accepted) << c.password.size() << " bytes";
    // The second condition keeps error() from being called on a result that wrongly succeeded; the
    // expectation above has already reported that.
    if (!c.accepted && !set.ok()) {
      EXPECT_EQ(
          set.error(),
          "Attribute 'password encoded as UTF-16' is longer than platform limit of 2560 chars");
    }
  }
}

TEST_F(KeyringPluginTest, AttributeChecksRefuseBeforeTheStoreIsAsked) {
  // Any call that got as far as the store would show: a write or removal would return this text,
  // and a read would succeed with null.
  store->failure = "the store must not be asked";
  const struct {
    std::string service;
    std::string user;
    std::string error;
  } cases[] = {
      {"s", repeated("u", 514), "Attribute 'user' is longer than platform limit of 513 chars"},
      {repeated("s", 32767), "u",
       "Attribute 'target' is longer than platform limit of 32767 chars"},
      {"s", std::string("a\0b", 3),
       "Attribute user is invalid: must be Unicode text without NUL characters"},
      {"\xED\xA0\x80", "u",
       "Attribute service is invalid: must be Unicode text without NUL characters"},
  };
  for (const auto& c : cases) {
    for (const char* command : {"get_password", "set_password", "delete_password"}) {
      // One argument object serves all three commands; the password is only read by set_password.
      auto result = call(command, {{"service", c.service}, {"user", c.user}, {"password", "p"}});
      ASSERT_FALSE(result) << command;
      EXPECT_EQ(result.error(), c.error) << command;
    }
  }
  // 513 units of user and a target of exactly 32,767 units pass the checks.
  store->failure.reset();
  EXPECT_TRUE(
      call("set_password", {{"service", "s"}, {"user", repeated("u", 513)}, {"password", "p"}}));
  // One unit of user, the dot and 32765 of service make exactly 32767.
  EXPECT_TRUE(
      call("set_password", {{"service", repeated("s", 32765)}, {"user", "u"}, {"password", "p"}}));
}

TEST_F(KeyringPluginTest, ArgumentsAreReadInOrderWithTheShellsTexts) {
  const struct {
    const char* command;
    Json args;
    const char* error;
  } cases[] = {
      {"get_password", Json::object(),
       "invalid args `service` for command `get_password`: command get_password missing required "
       "key service"},
      {"get_password",
       {{"service", "s"}},
       "invalid args `user` for command `get_password`: command get_password missing required key "
       "user"},
      {"set_password",
       {{"service", "s"}, {"user", "u"}},
       "invalid args `password` for command `set_password`: command set_password missing required "
       "key password"},
      {"set_password",
       {{"service", "s"}, {"user", 5}, {"password", "p"}},
       "invalid args `user` for command `set_password`: invalid type: integer `5`, expected a "
       "string"},
      {"delete_password",
       {{"user", "u"}},
       "invalid args `service` for command `delete_password`: command delete_password missing "
       "required key service"},
  };
  for (const auto& c : cases) {
    auto result = call(c.command, c.args);
    ASSERT_FALSE(result) << c.command;
    EXPECT_EQ(result.error(), c.error);
  }
}

TEST_F(KeyringPluginTest, CommandsWithoutImplementationAreUnknown) {
  for (const char* command : {"ping", "GET_PASSWORD", "get_secrets"}) {
    // Asks the plugin directly, since call() would record a failure for an unknown command. Names
    // must match exactly, including their case.
    EXPECT_FALSE(plugin->invoke(app, command, Json::object()).has_value()) << command;
  }
}

// The page's reads at start are answered from one search of its service, made when the plugin
// starts; a write, a removal or the end of the start sends every read to the store again.
class KeyringReadAheadTest : public ::testing::Test {
 public:  // the cases below arrange through it
  // Initializing launches the search, so entries and `serviceFailure` must be set before this. The
  // clock reads the fixture's `now`, also from the search thread, so `now` may only move once the
  // search is over.
  void start() {
    plugin = keyring::makeKeyringPluginWithClock(store, [this] { return now; });
    ASSERT_TRUE(plugin->initialize(app, Json::object()));
  }
  Json get(std::string_view service, std::string_view user) {
    auto got = plugin->invoke(app, "get_password",
                              {{"service", std::string(service)}, {"user", std::string(user)}});
    EXPECT_TRUE(got && got->ok());
    // The fallback is a string and not null, so a failed call cannot pass for a missing entry.
    return got && got->ok() ? got->value() : Json("call failed");
  }

  std::shared_ptr<MemoryStore> store = std::make_shared<MemoryStore>();
  keyring::ReadAhead::Clock::time_point now{};
  std::unique_ptr<shell::Plugin> plugin;
  testing::FakeAppHandle app;
};

TEST_F(KeyringReadAheadTest, StartReadsComeFromTheSearchIncludingMissingEntries) {
  store->entries = {{"sb-auth_chunks.com.belura.rivo", "2"},
                    {"sb-auth_0.com.belura.rivo", "erster"},
                    {"sb-auth_1.com.belura.rivo", "zweiter"}};
  start();
  EXPECT_EQ(get("com.belura.rivo", "sb-auth_chunks"), Json("2"));  // waits for the search
  store->entries.clear();  // what the search found answers, not the store
  EXPECT_EQ(get("com.belura.rivo", "sb-auth_0"), Json("erster"));
  EXPECT_EQ(get("com.belura.rivo", "sb-auth_1"), Json("zweiter"));
  // Absent from the completed search means absent: the answer is null without a store read, as the
  // count below confirms.
  EXPECT_TRUE(get("com.belura.rivo", "sb-auth-code-verifier").is_null());
  EXPECT_EQ(store->reads, 0);
}

TEST_F(KeyringReadAheadTest, ReadsGoToTheStoreWhenTheReadAheadCannotAnswer) {
  const struct {
    const char* name;
    std::function<void(KeyringReadAheadTest&)> arrange;
    std::string service;
  } cases[] = {
      {"another service", [](KeyringReadAheadTest&) {}, "other.service"},
      {"the search failed",
       [](KeyringReadAheadTest& t) { t.store->serviceFailure = "an entry is locked"; },
       "com.belura.rivo"},
      {"after a write",
       [](KeyringReadAheadTest& t) {
         // The asterisk unwraps the optional, so the assertion tests the command's result and not
         // merely that the command is known.
         ASSERT_TRUE(*t.plugin->invoke(
             t.app, "set_password",
             {{"service", "com.belura.rivo"}, {"user", "other"}, {"password", "p"}}));
       },
       "com.belura.rivo"},
      {"after a removal",
       [](KeyringReadAheadTest& t) {
         ASSERT_TRUE(*t.plugin->invoke(t.app, "delete_password",
                                       {{"service", "com.belura.rivo"}, {"user", "sb-auth"}}));
       },
       "com.belura.rivo"},
      {"after the start",
       [](KeyringReadAheadTest& t) {
         // An age of exactly kLifetime still answers from the snapshot; the extra millisecond
         // takes it past the end.
         t.now += keyring::ReadAhead::kLifetime + std::chrono::milliseconds(1);
       },
       "com.belura.rivo"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    store = std::make_shared<MemoryStore>();
    store->entries = {{"sb-auth.com.belura.rivo", "alt"}, {"sb-auth.other.service", "alt"}};
    // Only this case must be arranged before the search starts; the others change a state that
    // already exists. The choice hangs on the text, so renaming the case means changing it here
    // too.
    const bool searchFails = std::string_view(c.name) == "the search failed";
    if (searchFails) c.arrange(*this);
    start();
    // The wait also keeps the changes below from racing with the search, which walks the same map.
    EXPECT_EQ(get("com.belura.rivo", "sb-auth"), Json("alt"));  // waits for the search
    if (!searchFails) c.arrange(*this);
    // Another program changes the entry: only the store knows.
    store->entries["user.com.belura.rivo"] = "neu";
    store->entries["user.other.service"] = "neu";
    // Cleared here because the warm-up read above already went to the store when the search had
    // failed.
    store->reads = 0;
    // "user" was added after the search, so a snapshot still in use would answer null; the new
    // value and a single read show that the store was asked.
    EXPECT_EQ(get(c.service, "user"), Json("neu"));
    EXPECT_EQ(store->reads, 1);
  }
}

TEST(SecretServiceStore, WithoutASessionBusTheStoreIsOutOfReach) {
  // No test in this binary has used the session bus before, so GIO connects afresh.
  ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/rivo-no-bus", 1);
  auto store = platform::makeSecretServiceStore();
  auto written = store->write({"s", "u", "u.s"}, "p", "u.s");
  ASSERT_FALSE(written);
  // Searching backwards from position 0 can only match at the start, so this tests the prefix and
  // leaves the rest of the message open.
  EXPECT_EQ(written.error().rfind("Couldn't access platform secure storage: ", 0), 0u)
      << written.error();
  // The same unreachable store behind the plugin: a write reports the failure, while a read turns
  // it into null.
  auto plugin = makeKeyringPlugin(std::move(store));
  testing::FakeAppHandle app;
  auto got = plugin->invoke(app, "get_password", {{"service", "s"}, {"user", "u"}});
  ASSERT_TRUE(got && got->ok());
  EXPECT_TRUE(got->value().is_null());
}

}  // namespace
}  // namespace rivo::plugins
