// open_url against the program's URL scope and reveal_item_in_dir, with a recording opener.
#include <gtest/gtest.h>

#include "rivo/plugins/opener_plugin.h"
#include "rivo/plugins/testing/fake_app_handle.h"

namespace rivo::plugins {
namespace {

using shell::CommandResult;
using shell::Json;

// Stands in for the desktop. Each call is recorded before the failure is looked at, so the lists
// also show calls that were answered with an error.
class RecordingOpener : public platform::UrlOpener {
 public:
  Status openUrl(const std::string& url, const std::optional<std::string>& with) override {
    opened.push_back(url);
    openedWith.push_back(with);
    if (failure) return Error{*failure};
    return okStatus();
  }
  Status revealItems(const std::vector<std::string>& paths) override {
    revealed.push_back(paths);
    if (failure) return Error{*failure};
    return okStatus();
  }

  std::vector<std::string> opened;
  std::vector<std::optional<std::string>> openedWith;
  std::vector<std::vector<std::string>> revealed;
  // When set, both methods fail with this text.
  std::optional<std::string> failure;
};

class OpenerPluginTest : public ::testing::Test {
 protected:
  // Loads the program's own permission set, because a default one has no URL scope and would
  // refuse every address.
  OpenerPluginTest() { app.mutableContext().permissions = config::buildPermissionSet(); }

  // Expects the command to exist, so tests for unknown commands must call the plugin directly.
  CommandResult call(std::string_view command, const Json& args) {
    auto result = plugin->invoke(app, command, args);
    EXPECT_TRUE(result.has_value()) << command;
    return result ? std::move(*result) : CommandResult(Error{"no such command"});
  }

  testing::FakeAppHandle app;
  // Must stay declared before the plugin, since members are initialized in order and the plugin is
  // built from this pointer.
  std::shared_ptr<RecordingOpener> opener = std::make_shared<RecordingOpener>();
  std::unique_ptr<shell::Plugin> plugin = makeOpenerPlugin(opener);
};

TEST_F(OpenerPluginTest, OpensExactlyTheAddressesOfTheScope) {
  const struct {
    const char* url;
    bool opened;
  } cases[] = {
      {"https://belura.example/hilfe?x=1#y", true},
      {"http://example.com", true},
      {"mailto:", true},
      {"mailto:vertrieb@example.com?subject=Hallo%20Welt", true},
      {"tel:+49301234567", true},
      {"https://", true},
      {"HTTPS://example.com", false},
      {"Mailto:a@b.de", false},
      {"http:example.com", false},
      {"ftp://example.com/file", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {" https://example.com", false},
      {"", false},
  };
  for (const auto& c : cases) {
    // The opener is shared by all cases; without clearing it, an address opened earlier would
    // break the checks of the next case.
    opener->opened.clear();
    auto result = call("open_url", {{"url", c.url}});
    EXPECT_EQ(result.ok(), c.opened) << c.url;
    if (c.opened) {
      EXPECT_TRUE(result.value().is_null());
      EXPECT_EQ(opener->opened, std::vector<std::string>{c.url});
    } else {
      EXPECT_EQ(result.error(), std::string("Not allowed to open url ") + c.url);
      // The refusal has to come before the opener is called, not from it.
      EXPECT_TRUE(opener->opened.empty()) << c.url;
    }
  }
}

TEST_F(OpenerPluginTest, ANamedProgramIsRefusedEvenForAllowedAddresses) {
  auto result = call("open_url", {{"url", "https://example.com"}, {"with", "firefox"}});
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "Not allowed to open url https://example.com with firefox");
  // No entry of the program's scope matches a call that names firefox, so the opener is never
  // reached.
  EXPECT_TRUE(opener->opened.empty());
  // A null program counts as none given.
  EXPECT_TRUE(call("open_url", {{"url", "https://example.com"}, {"with", nullptr}}));
}

TEST_F(OpenerPluginTest, EntriesWithAProgramAndDenyEntriesApply) {
  config::ScopeLists scope;
  // The first entry covers only firefox and the second only calls without a program. Chromium
  // therefore matches neither, although the address fits both.
  scope.allow = {{{"url", "https://*"}, {"app", "firefox"}}, {{"url", "https://*"}}};
  scope.deny = {{{"url", "https://blocked.example/*"}}};
  EXPECT_TRUE(urlScopeAllows(scope, "https://a.example/", std::string("firefox")));
  EXPECT_FALSE(urlScopeAllows(scope, "https://a.example/", std::string("chromium")));
  EXPECT_TRUE(urlScopeAllows(scope, "https://a.example/", std::nullopt));
  EXPECT_FALSE(urlScopeAllows(scope, "https://blocked.example/x", std::nullopt));
  EXPECT_FALSE(urlScopeAllows(config::ScopeLists{}, "https://a.example/", std::nullopt));
}

TEST_F(OpenerPluginTest, WithoutAScopeNothingOpens) {
  // Replaces the set loaded by the fixture with one that has no "opener" scope.
  app.mutableContext().permissions = config::PermissionSet{};
  auto result = call("open_url", {{"url", "https://example.com"}});
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "Not allowed to open url https://example.com");
}

TEST_F(OpenerPluginTest, HandlerFailuresAndArgumentErrorsReachThePage) {
  // Stays set for the rest of the test. The argument errors below still show their own texts,
  // because they are returned before the opener is called.
  opener->failure = "No application is registered as handling this file";
  auto failed = call("open_url", {{"url", "https://example.com"}});
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), "No application is registered as handling this file");

  // Covers a missing key and a wrong type for each command; the texts are compared in full because
  // the page receives them unchanged.
  const struct {
    const char* command;
    Json args;
    const char* error;
  } cases[] = {
      {"open_url", Json::object(),
       "invalid args `url` for command `open_url`: command open_url missing required key url"},
      {"open_url",
       {{"url", 1}},
       "invalid args `url` for command `open_url`: invalid type: integer `1`, expected a string"},
      {"reveal_item_in_dir", Json::object(),
       "invalid args `paths` for command `reveal_item_in_dir`: command reveal_item_in_dir missing "
       "required key paths"},
      {"reveal_item_in_dir",
       {{"paths", "/tmp/a.csv"}},
       "invalid args `paths` for command `reveal_item_in_dir`: invalid type: string "
       "\"/tmp/a.csv\", "
       "expected a sequence"},
  };
  for (const auto& c : cases) {
    auto result = call(c.command, c.args);
    ASSERT_FALSE(result) << c.command;
    EXPECT_EQ(result.error(), c.error);
  }
}

TEST_F(OpenerPluginTest, RevealsThePathsItIsGiven) {
  // The inner braces hold a single string, which makes a JSON array of one path and not a plain
  // string.
  ASSERT_TRUE(call("reveal_item_in_dir", {{"paths", {"/home/u/Downloads/leads.csv"}}}));
  // All paths of a command arrive in one call, as one list.
  ASSERT_EQ(opener->revealed.size(), 1u);
  EXPECT_EQ(opener->revealed[0], std::vector<std::string>{"/home/u/Downloads/leads.csv"});
}

TEST_F(OpenerPluginTest, OnlyTheSpecifiedCommandsExist) {
  EXPECT_EQ(plugin->name(), "opener");
  // Names are compared exactly, so a different case or an empty name is not recognized.
  for (const char* command : {"open_path", "OPEN_URL", ""}) {
    EXPECT_FALSE(plugin->invoke(app, command, Json::object()).has_value()) << command;
  }
}

}  // namespace
}  // namespace rivo::plugins
