/*
 * Feeds a DeepLinkPlugin command-line arguments and checks two outcomes: the link it holds as
 * current and the events a fake app handle collects. Arguments arrive by the constructor at start,
 * by handleArguments, or by forwardToDeepLinkPlugin, which is given only the app. Each plugin is
 * initialized with the scheme settings before a link is expected to count. The last test covers
 * the settings parser and its refusals.
 */
#include "rivo/plugins/deep_link/deep_link_plugin.h"

#include <gtest/gtest.h>

#include "rivo/plugins/testing/fake_app_handle.h"

namespace rivo::plugins::deep_link {
namespace {

using testing::FakeAppHandle;

const nlohmann::json kSettings = {{"desktop", {{"schemes", {"belura"}}}}};

TEST(DeepLinkPlugin, StartLinkOfTheSchemeBecomesCurrentAndReachesListeners) {
  FakeAppHandle app;
  DeepLinkPlugin plugin(
      {std::vector<std::string>{"/usr/bin/rivo", "belura://invite?token=ab%2Fc d"}});
  ASSERT_TRUE(plugin.initialize(app, kSettings));
  EXPECT_EQ(plugin.name(), "deep-link");

  // The raw space comes out as %20, while the %2F already in the token is neither decoded nor
  // escaped again.
  const shell::Json expected = shell::Json::array({"belura://invite?token=ab%2Fc%20d"});
  auto current = plugin.invoke(app, "get_current", shell::Json::object());
  ASSERT_TRUE(current && current->ok());
  EXPECT_EQ(current->value(), expected);
  const auto events = app.events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].event, "deep-link://new-url");
  EXPECT_EQ(events[0].payload, expected);
  // An empty optional means the command is unknown; a known command that failed would still hold a
  // result.
  EXPECT_FALSE(plugin.invoke(app, "open", shell::Json::object()));
}

TEST(DeepLinkPlugin, ArgumentRuleTakesOnlyOneLinkOfAConfiguredScheme) {
  struct Case {
    std::vector<std::string> args;
    bool taken;
  };
  // Only a program name plus exactly one argument can pass. The scheme matches in either case and
  // needs no slashes, but must match whole: "belurax" fails.
  const std::vector<Case> cases = {
      {{"rivo"}, false},
      {{"rivo", "belura://invite?token=x"}, true},
      {{"rivo", "BELURA:reset-password?code=1"}, true},
      {{"rivo", "belura://invite?token=x", "second"}, false},
      {{"rivo", "--flag", "belura://invite?token=x"}, false},
      {{"rivo", "https://example.com/"}, false},
      {{"rivo", "belurax://invite"}, false},
      {{"rivo", "not a url"}, false},
      {{"rivo", "belura://invite?token=a", "|b"}, false},  // a split link
  };
  for (const auto& c : cases) {
    FakeAppHandle app;
    DeepLinkPlugin plugin({std::vector<std::string>{"rivo"}});
    ASSERT_TRUE(plugin.initialize(app, kSettings));
    EXPECT_EQ(plugin.handleArguments(app, c.args), c.taken) << c.args.back();
    EXPECT_EQ(app.events().size(), c.taken ? 1u : 0u) << c.args.back();
    EXPECT_EQ(plugin.current().is_null(), !c.taken) << c.args.back();
  }
}

TEST(DeepLinkPlugin, ForwardedLinkReplacesTheCurrentOneAndOthersLeaveItAlone) {
  FakeAppHandle app;
  DeepLinkPlugin plugin({std::vector<std::string>{"rivo", "belura://invite?token=first"}});
  ASSERT_TRUE(plugin.initialize(app, kSettings));
  EXPECT_TRUE(forwardToDeepLinkPlugin(app, {"rivo", "belura://reset-password?code=2"}));
  EXPECT_EQ(plugin.current(), shell::Json::array({"belura://reset-password?code=2"}));
  // True says a plugin was reached, not that the link was taken: the mailto link leaves the
  // current link and the event count alone.
  EXPECT_TRUE(forwardToDeepLinkPlugin(app, {"rivo", "mailto:x@y"}));
  EXPECT_EQ(plugin.current(), shell::Json::array({"belura://reset-password?code=2"}));
  EXPECT_EQ(app.events().size(), 2u);

  plugin.onExit(app);
  EXPECT_FALSE(forwardToDeepLinkPlugin(app, {"rivo", "belura://invite?token=late"}));
}

TEST(DeepLinkPlugin, SettingsAreChecked) {
  EXPECT_EQ(parseDeepLinkSchemes(kSettings).value(), std::vector<std::string>{"belura"});
  EXPECT_EQ(
      parseDeepLinkSchemes(
          nlohmann::json::parse(R"({"desktop":[{"schemes":["Belura"]},{"schemes":["rivo-dev"]}]})"))
          .value(),
      (std::vector<std::string>{"belura", "rivo-dev"}));
  EXPECT_TRUE(parseDeepLinkSchemes(nullptr).value().empty());
  // In turn: a bare string for the list, a number as scheme, a scheme starting with a digit, and
  // an array of non-objects.
  for (const char* bad : {R"({"desktop":{"schemes":"belura"}})", R"({"desktop":{"schemes":[1]}})",
                          R"({"desktop":{"schemes":["1x"]}})", R"([1])"}) {
    EXPECT_FALSE(parseDeepLinkSchemes(nlohmann::json::parse(bad))) << bad;
    FakeAppHandle app;
    DeepLinkPlugin plugin({std::vector<std::string>{"rivo"}});
    EXPECT_FALSE(plugin.initialize(app, nlohmann::json::parse(bad))) << bad;
  }
}

}  // namespace
}  // namespace rivo::plugins::deep_link
