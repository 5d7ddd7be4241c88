#pragma once
// Which plugin commands a window may call, and the opener's URL scope. The data comes from the
// table config/permissions/permissions.json, resolved at build time; nothing changes it at run
// time.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace rivo::config {

// Where a call comes from, as the web engine reports it (never as the page claims it).
struct CallOrigin {
  bool local = false;  // a page of the app's own origin (rivo://localhost)
  std::string url;     // the calling page's URL
};

// Maps keyed by text compare keys byte-wise and accept string_view lookups.
template <typename V>
using TextMap = std::map<std::string, V, std::less<>>;

// Local pages only, or remote pages whose URL matches `urlPattern` (a glob).
struct GrantContext {
  bool remote = false;
  std::string urlPattern;
};

struct CommandGrant {
  std::vector<std::string> windows;   // glob patterns for the calling window's label
  std::vector<std::string> webviews;  // glob patterns for the calling web view's label
  GrantContext context;
  std::optional<std::uint64_t> scopeId;  // key into PermissionSet::commandScopes
};

struct ScopeLists {
  std::vector<nlohmann::json> allow;
  std::vector<nlohmann::json> deny;
};

struct ModulePermission {
  std::string identifier;
  std::vector<std::string> allowCommands;
  std::vector<std::string> denyCommands;
  std::optional<std::vector<nlohmann::json>> scopeAllow;
  std::optional<std::vector<nlohmann::json>> scopeDeny;
  std::optional<std::vector<std::string>> platforms;  // absent: every platform
  std::optional<std::uint64_t> version;
  std::optional<std::string> description;
};

struct DefaultPermissionSet {
  std::string identifier = "default";
  std::string description;
  std::vector<std::string> members;  // permission identifiers, in order
};

struct ModuleManifest {
  DefaultPermissionSet defaultSet;
  TextMap<ModulePermission> permissionMap;
  TextMap<DefaultPermissionSet> namedSets;
  std::optional<nlohmann::json> scopeSchema;
};

struct PermissionSet {
  TextMap<ModuleManifest> manifests;                   // module key -> manifest
  TextMap<std::vector<CommandGrant>> allowedCommands;  // full command name -> grants
  TextMap<std::vector<CommandGrant>> deniedCommands;
  std::map<std::uint64_t, ScopeLists> commandScopes;
  TextMap<ScopeLists> globalScopes;  // module name -> scope
  bool checksAppCommands = false;
};

// The program's permission set, built from the generated constants.
PermissionSet buildPermissionSet();

// The grants of `set` that let the window/web view call `command` from `origin`; none when refused.
std::optional<std::vector<CommandGrant>> resolveAccess(const PermissionSet& set,
                                                       std::string_view command,
                                                       std::string_view windowLabel,
                                                       std::string_view webviewLabel,
                                                       const CallOrigin& origin);

// The call check: true when `command` may run for the window and web view with these labels for a
// call from `origin`. Plugin commands ("plugin:<name>|<cmd>") need a grant; the application's own
// commands need one only from remote pages or when the set checks them; the shell's channel-fetch
// command never needs one.
bool isCommandAllowed(const PermissionSet& set, std::string_view command,
                      std::string_view windowLabel, std::string_view webviewLabel,
                      const CallOrigin& origin);

// Whole-text glob match: "*" any run (including "/" and ":"), "?" one character, "[...]" a class;
// case-sensitive. Text holding a NUL never matches.
bool globMatches(std::string_view pattern, std::string_view text);

// The shell's own command for fetching channel messages; it needs no grant.
inline constexpr std::string_view kChannelFetchCommand = "plugin:__SHELL_CHANNEL__|fetch";

}  // namespace rivo::config
