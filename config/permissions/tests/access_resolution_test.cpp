// The call check and the resolution algorithm, on the program's set and on hand-made sets.
#include <gtest/gtest.h>

#include "rivo/config/permission_set.h"

namespace rivo::config {
namespace {

// The flag alone makes an origin local; the URL is matched only for remote ones. The case tables
// hold references to these two objects.
const CallOrigin kLocal{true, "rivo://localhost/index.html"};
const CallOrigin kRemote{false, "https://example.com/"};

// Runs the full check on the generated set. The refused rows cover commands that are known but not
// granted, made-up or malformed names, a wrong window label and a remote origin.
TEST(CallCheck, ProgramSetDecidesByCommandWindowAndOrigin) {
  const auto set = buildPermissionSet();
  const struct {
    const char* command;
    const char* window;
    const CallOrigin& origin;
    bool allowed;
  } cases[] = {
      {"plugin:keyring|get_password", "main", kLocal, true},
      {"plugin:opener|open_url", "main", kLocal, true},
      {"plugin:window|title", "main", kLocal, true},
      {"plugin:event|listen", "main", kLocal, true},
      {"plugin:updater|download_and_install", "main", kLocal, true},
      {"plugin:opener|open_path", "main", kLocal, false},
      {"plugin:deep-link|register", "main", kLocal, false},
      {"plugin:deep-link|unregister", "main", kLocal, false},
      {"plugin:deep-link|is_registered", "main", kLocal, false},
      {"plugin:keyring|ping", "main", kLocal, false},
      {"plugin:log|log", "main", kLocal, false},
      {"plugin:app|exit", "main", kLocal, false},
      {"plugin:window|set_title", "main", kLocal, false},
      {"plugin:webview|set_webview_size", "main", kLocal, false},
      {"plugin:window|made_up_command", "main", kLocal, false},
      {"plugin:opener", "main", kLocal, false},
      {"plugin:keyring|get_password|extra", "main", kLocal, false},
      {"plugin:keyring|get_password", "Main", kLocal, false},
      {"plugin:keyring|get_password", "other", kLocal, false},
      {"plugin:keyring|get_password", "main", kRemote, false},
      {"save_download", "main", kLocal, true},
      {"no_such_app_command", "main", kLocal, true},  // passes the check, then "not found"
      {"save_download", "main", kRemote, false},
      {"plugin:__SHELL_CHANNEL__|fetch", "main", kLocal, true},
      {"plugin:__SHELL_CHANNEL__|fetch", "other", kRemote, true},
  };
  // The web-view label is "main" throughout. The program's grants carry no web-view patterns, so
  // the window label decides: "Main" and "other" fail, as matching is case-sensitive and exact.
  for (const auto& c : cases) {
    EXPECT_EQ(isCommandAllowed(set, c.command, c.window, "main", c.origin), c.allowed)
        << c.command << " from " << c.window << (c.origin.local ? " (local)" : " (remote)");
  }
}

// The same local call is refused and then allowed within one set, which shows that the flag brings
// in the lookup and the added grant satisfies it.
TEST(CallCheck, AppCommandsNeedAGrantWhenTheSetChecksThem) {
  auto set = buildPermissionSet();
  set.checksAppCommands = true;
  EXPECT_FALSE(isCommandAllowed(set, "save_download", "main", "main", kLocal));
  // The empty third member leaves the context at its default, which is local and therefore fits
  // kLocal.
  set.allowedCommands["save_download"].push_back(CommandGrant{{"main"}, {}, {}, {}});
  EXPECT_TRUE(isCommandAllowed(set, "save_download", "main", "main", kLocal));
}

// Each grant carries a number as its scopeId, used here purely as a tag to tell which grants came
// back and in what order.
TEST(ResolveAccess, ReturnsTheMatchingGrantsInStoredOrder) {
  PermissionSet set;
  auto& grants = set.allowedCommands["plugin:x|y"];
  grants.push_back(CommandGrant{{"main"}, {}, {}, 1});
  grants.push_back(CommandGrant{{"other"}, {}, {}, 2});
  grants.push_back(CommandGrant{{}, {"view-*"}, {}, 3});
  grants.push_back(CommandGrant{{"ma?n"}, {}, {}, 4});
  // The one remote grant: it names the same window as grant 1, so only the context keeps the two
  // apart.
  grants.push_back(CommandGrant{{"main"}, {}, {true, "https://*.example.com/*"}, 5});

  // In the first case grants 1 and 4 match the window, "main" and "ma?n". Grant 2 names another
  // window, grant 3 needs a "view-" web view and grant 5 needs a remote origin, which leaves {1,
  // 4}.
  const struct {
    const char* window;
    const char* webview;
    // Some rows bind this reference to a temporary. Initializing the array with braces extends
    // that temporary's life to the array's own, so the loop can still read it.
    const CallOrigin& origin;
    std::vector<std::uint64_t> scopes;
  } cases[] = {
      {"main", "main", kLocal, {1, 4}},
      {"other", "view-2", kLocal, {2, 3}},
      {"nobody", "view-2", kLocal, {3}},
      {"main", "main", CallOrigin{false, "https://app.example.com/page"}, {5}},
      {"main", "main", CallOrigin{false, "https://evil.test/"}, {}},
      {"nobody", "nothing", kLocal, {}},
  };
  for (const auto& c : cases) {
    auto result = resolveAccess(set, "plugin:x|y", c.window, c.webview, c.origin);
    std::vector<std::uint64_t> scopes;
    // An absent result leaves the list empty, which is what the rows expecting {} compare with. A
    // present result must hold at least one grant.
    if (result) {
      for (const auto& g : *result) scopes.push_back(*g.scopeId);
      EXPECT_FALSE(result->empty());
    }
    EXPECT_EQ(scopes, c.scopes) << c.window << "/" << c.webview << " " << c.origin.url;
  }
  // A command without an entry gives no access, although another command of the same plugin has
  // grants.
  EXPECT_FALSE(resolveAccess(set, "plugin:x|z", "main", "main", kLocal));
}

// Adds grants step by step to show which context a deny reaches.
TEST(ResolveAccess, DenyByContextWinsOverAnyAllow) {
  PermissionSet set;
  set.allowedCommands["plugin:x|y"].push_back(CommandGrant{{"*"}, {}, {}, {}});
  // This deny is remote and names a window that never calls, so the local call below is
  // unaffected.
  set.deniedCommands["plugin:x|y"].push_back(
      CommandGrant{{"some-other-window"}, {}, {true, "https://*"}, {}});
  EXPECT_TRUE(resolveAccess(set, "plugin:x|y", "main", "main", kLocal));
  // The deny's window pattern is not consulted: a matching remote context is enough.
  set.allowedCommands["plugin:x|y"].push_back(CommandGrant{{"*"}, {}, {true, "https://*"}, {}});
  EXPECT_FALSE(resolveAccess(set, "plugin:x|y", "main", "main", kRemote));
  // A deny with no patterns at all still blocks every local call, because its default context is
  // local.
  set.deniedCommands["plugin:x|y"].push_back(CommandGrant{{}, {}, {}, {}});
  EXPECT_FALSE(resolveAccess(set, "plugin:x|y", "main", "main", kLocal));
}

TEST(GlobMatches, FileNameGlobOverWholeText) {
  const struct {
    const char* pattern;
    const char* text;
    bool matches;
  } cases[] = {
      {"https://*", "https://example.com/a/b?c=d:e", true},
      {"https://*", "https://", true},
      {"https://*", "HTTPS://example.com", false},
      {"https://*", " https://example.com", false},
      {"http://*", "http:example.com", false},
      {"mailto:*", "mailto:", true},
      {"mailto:*", "mailto:a@b.de?subject=x/y", true},
      {"tel:*", "tel:+49 30 123", true},
      {"main", "main", true},
      {"main", "main2", false},
      {"main", "MAIN", false},
      {"ma?n", "main", true},
      {"[mn]ain", "nain", true},
      {"[mn]ain", "rain", false},
      {"*", ".hidden/x", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(globMatches(c.pattern, c.text), c.matches) << c.pattern << " ~ " << c.text;
  }
  using namespace std::string_literals;
  EXPECT_FALSE(globMatches("https://*", "https://x\0.example"s));
}

}  // namespace
}  // namespace rivo::config
