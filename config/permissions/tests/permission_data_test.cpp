// The generated permission set against the program's intended grants.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "rivo/config/permission_set.h"

namespace rivo::config {
namespace {

// Splits at any whitespace and builds names the way the generator does: "opener" with "open_url"
// gives "plugin:opener|open_url".
std::set<std::string> prefixed(const std::string& module, const std::string& commands) {
  std::set<std::string> out;
  std::istringstream in(commands);
  for (std::string c; in >> c;) out.insert("plugin:" + module + "|" + c);
  return out;
}

// The complete list of commands the program may call, written out by hand so that a change in the
// permission table shows up as a difference. It is keyed by module, "menu" rather than
// "core:menu", since that is what command names contain.
std::set<std::string> expectedAllowed() {
  std::set<std::string> all;
  const std::pair<const char*, const char*> modules[] = {
      {"app",
       "bundle_type identifier name register_listener remove_listener shell_version "
       "supports_multiple_windows version"},
      {"deep-link", "get_current"},
      {"event", "emit emit_to listen unlisten"},
      {"image", "from_bytes from_path new rgba size"},
      {"keyring", "delete_password delete_secret get_password get_secret set_password set_secret"},
      {"menu",
       "append create_default get insert is_checked is_enabled items new popup prepend "
       "remove remove_at set_accelerator set_as_app_menu set_as_help_menu_for_nsapp "
       "set_as_window_menu set_as_windows_menu_for_nsapp set_checked set_enabled set_icon "
       "set_text text"},
      {"opener", "open_url reveal_item_in_dir"},
      {"path", "basename dirname extname is_absolute join normalize resolve resolve_directory"},
      {"resources", "close"},
      {"tray",
       "get_by_id new remove_by_id set_icon set_icon_as_template set_icon_with_as_template "
       "set_menu set_show_menu_on_left_click set_temp_dir_path set_title set_tooltip "
       "set_visible"},
      {"updater", "check download download_and_install install"},
      {"webview", "get_all_webviews internal_toggle_devtools webview_position webview_size"},
      {"window",
       "activity_name available_monitors current_monitor cursor_position "
       "get_all_windows inner_position inner_size internal_toggle_maximize "
       "is_always_on_top is_closable is_decorated is_enabled is_focused is_fullscreen "
       "is_maximizable is_maximized is_minimizable is_minimized is_resizable is_visible "
       "monitor_from_point outer_position outer_size primary_monitor scale_factor "
       "scene_identifier theme title"},
  };
  // merge moves the entries out of the temporary set. Names from different modules cannot clash
  // because the module is part of each name.
  for (const auto& [module, commands] : modules) all.merge(prefixed(module, commands));
  return all;
}

// Compares whole sets, so an extra command fails the test just as a missing one does. A command
// newly granted to the program must be added to expectedAllowed and to the count below.
TEST(PermissionData, AllowsExactlyTheGrantedCommandsWithOneLocalMainGrantEach) {
  const auto set = buildPermissionSet();
  std::set<std::string> actual;
  for (const auto& [command, grants] : set.allowedCommands) {
    actual.insert(command);
    // Must be an ASSERT: the checks below read grants[0], which would be out of bounds for an
    // empty list.
    ASSERT_EQ(grants.size(), 1u) << command;
    EXPECT_EQ(grants[0].windows, std::vector<std::string>{"main"}) << command;
    EXPECT_TRUE(grants[0].webviews.empty()) << command;
    EXPECT_FALSE(grants[0].context.remote) << command;
    EXPECT_FALSE(grants[0].scopeId.has_value()) << command;
  }
  EXPECT_EQ(actual, expectedAllowed());
  // Guards the hand-written list as well: dropping a command from both the table and the list
  // would still pass the comparison above.
  EXPECT_EQ(actual.size(), 105u);
  EXPECT_TRUE(set.deniedCommands.empty());
  EXPECT_TRUE(set.commandScopes.empty());
  // With this off, local application commands pass without any grant, so none of them appear in
  // the expected list.
  EXPECT_FALSE(set.checksAppCommands);
}

// The list compares element by element, so the order of the patterns in the permission table
// matters here.
TEST(PermissionData, OpenerHasTheOnlyGlobalScopeWithFourUrlPatternsInOrder) {
  const auto set = buildPermissionSet();
  ASSERT_EQ(set.globalScopes.size(), 1u);
  const auto& opener = set.globalScopes.at("opener");
  // The inner double braces build a JSON object with one key, {"url": "mailto:*"}, not a nested
  // array.
  const std::vector<nlohmann::json> expected = {
      {{"url", "mailto:*"}}, {{"url", "tel:*"}}, {{"url", "http://*"}}, {{"url", "https://*"}}};
  EXPECT_EQ(opener.allow, expected);
  // The deny side is written as "[]" and parses to an empty list.
  EXPECT_TRUE(opener.deny.empty());
}

// Covers every permission that exists, granted or not: "keyring" has a "deny-ping" entry although
// no grant allows ping.
TEST(PermissionData, ManifestsHoldTheAllowDenyPairsOfEveryCommand) {
  const auto set = buildPermissionSet();
  ASSERT_EQ(set.manifests.size(), 15u);
  std::size_t permissions = 0;
  for (const auto& [key, manifest] : set.manifests) {
    permissions += manifest.permissionMap.size();
    // buildPermissionSet does not assign this name, the named sets or the scope schema, so these
    // checks see the defaults of the type.
    EXPECT_EQ(manifest.defaultSet.identifier, "default");
    EXPECT_TRUE(manifest.namedSets.empty());
    EXPECT_FALSE(manifest.scopeSchema.has_value());
    for (const auto& [id, p] : manifest.permissionMap) {
      EXPECT_EQ(id, p.identifier);
      // The rows have no columns for these fields. A deny scope would reach the set through the
      // global scopes only.
      EXPECT_FALSE(p.version || p.description || p.platforms || p.scopeDeny) << id;
    }
  }
  // An odd total cannot consist of allow/deny pairs alone. The opener's "allow-default-urls" is a
  // permission without a deny partner, as the last check of this test confirms.
  EXPECT_EQ(permissions, 369u);

  // An allow entry fills only the allow list and a deny entry only the deny list. Identifiers use
  // hyphens while the commands keep their underscores, as in "allow-remove-at" and "remove_at".
  const struct {
    const char* manifest;
    const char* permission;
    std::vector<std::string> allow;
    std::vector<std::string> deny;
  } cases[] = {
      {"core:menu", "allow-remove-at", {"remove_at"}, {}},
      {"core:menu", "deny-remove-at", {}, {"remove_at"}},
      {"core:app", "allow-shell-version", {"shell_version"}, {}},
      {"keyring", "deny-ping", {}, {"ping"}},
      {"log", "allow-log", {"log"}, {}},
      {"opener", "allow-default-urls", {}, {}},
  };
  for (const auto& c : cases) {
    const auto& p = set.manifests.at(c.manifest).permissionMap.at(c.permission);
    EXPECT_EQ(p.allowCommands, c.allow) << c.permission;
    EXPECT_EQ(p.denyCommands, c.deny) << c.permission;
  }
  // This permission carries no commands, only a scope, which is why both of its lists are empty in
  // the table above.
  EXPECT_TRUE(set.manifests.at("opener").permissionMap.at("allow-default-urls").scopeAllow);
  EXPECT_FALSE(set.manifests.at("opener").permissionMap.count("deny-default-urls"));
}

// Members are kept as written in the permission table, neither sorted nor expanded: "core" still
// holds references to other default sets, not the permissions behind them.
TEST(PermissionData, DefaultSetsKeepTheirOrder) {
  const auto set = buildPermissionSet();
  EXPECT_EQ(set.manifests.at("core").defaultSet.members,
            (std::vector<std::string>{
                "core:path:default", "core:event:default", "core:window:default",
                "core:webview:default", "core:app:default", "core:image:default",
                "core:resources:default", "core:menu:default", "core:tray:default"}));
  EXPECT_EQ(set.manifests.at("opener").defaultSet.members,
            (std::vector<std::string>{"allow-open-url", "allow-reveal-item-in-dir",
                                      "allow-default-urls"}));
  const auto& window = set.manifests.at("core:window").defaultSet.members;
  // Stops the test before front() and back(), which need a list that is not empty.
  ASSERT_EQ(window.size(), 28u);
  EXPECT_EQ(window.front(), "allow-get-all-windows");
  EXPECT_EQ(window.back(), "allow-internal-toggle-maximize");
  std::size_t members = 0;
  for (const auto& [key, manifest] : set.manifests) {
    // "core" is left out because its members only point to the default sets of other manifests,
    // which this loop counts themselves.
    if (key != "core") members += manifest.defaultSet.members.size();
  }
  EXPECT_EQ(members, 107u);
}

}  // namespace
}  // namespace rivo::config
