/*
 * Turns the generated constant rows into a PermissionSet and decides from such a set whether a
 * call may run. buildPermissionSet splits the word lists and parses the JSON texts up front, so
 * the checks only read the set passed to them and keep no state. Both checks share one path:
 * candidateGrants looks up the command and applies denies, then grantMatches tests each remaining
 * grant against origin and labels. resolveAccess returns copies of the matching grants, while
 * isCommandAllowed first passes calls that need no grant and then stops at the first match.
 */
#include "rivo/config/permission_set.h"

#include <fnmatch.h>

#include <algorithm>
#include <string>

#include "permission_rows.h"

namespace rivo::config {
namespace {

// Empty stretches between spaces are skipped, so empty text gives an empty list rather than a list
// with one empty pattern.
std::vector<std::string> words(std::string_view list) {
  std::vector<std::string> out;
  std::size_t pos = 0;
  while (pos < list.size()) {
    auto end = list.find(' ', pos);
    if (end == std::string_view::npos) end = list.size();
    if (end > pos) out.emplace_back(list.substr(pos, end - pos));
    pos = end + 1;
  }
  return out;
}

// The text must be a JSON array. Malformed or empty text makes parse throw, so callers test for
// the empty "absent" marker first.
std::vector<nlohmann::json> jsonList(std::string_view text) {
  auto parsed = nlohmann::json::parse(text);
  return {parsed.begin(), parsed.end()};
}

// Leaves scopeId unset, since the rows carry no scope bound to a single grant.
CommandGrant grantOf(const generated::GrantRow& row) {
  CommandGrant grant;
  grant.windows = words(row.windows);
  grant.webviews = words(row.webviews);
  grant.context.remote = row.remote;
  grant.context.urlPattern = std::string(row.remoteUrl);
  return grant;
}

void addGrants(TextMap<std::vector<CommandGrant>>& map, std::span<const generated::GrantRow> rows) {
  for (const auto& row : rows) map[std::string(row.command)].push_back(grantOf(row));
}

bool contextMatches(const GrantContext& context, const CallOrigin& origin) {
  if (!context.remote) return origin.local;
  return !origin.local && globMatches(context.urlPattern, origin.url);
}

// An empty pattern list matches nothing; it does not mean "any label".
bool anyMatches(const std::vector<std::string>& patterns, std::string_view label) {
  return std::any_of(patterns.begin(), patterns.end(),
                     [&](const std::string& p) { return globMatches(p, label); });
}

// The context is mandatory, but one matching label is enough: a grant with only the web-view
// pattern "view-*" covers web view "view-2" in any window.
bool grantMatches(const CommandGrant& grant, std::string_view windowLabel,
                  std::string_view webviewLabel, const CallOrigin& origin) {
  if (!contextMatches(grant.context, origin)) return false;
  return anyMatches(grant.webviews, webviewLabel) || anyMatches(grant.windows, windowLabel);
}

// The allowed grants of `command`, or none when it is not allowed or denied for this origin.
// A deny applies by context alone; its window and web-view patterns are not consulted.
const std::vector<CommandGrant>* candidateGrants(const PermissionSet& set, std::string_view command,
                                                 const CallOrigin& origin) {
  // Denies are looked at before allows, so one matching deny outweighs any number of allowed
  // grants.
  if (auto denied = set.deniedCommands.find(command); denied != set.deniedCommands.end()) {
    for (const auto& grant : denied->second) {
      if (contextMatches(grant.context, origin)) return nullptr;
    }
  }
  auto allowed = set.allowedCommands.find(command);
  // The pointer leads into the set, so it is good only while the set lives and this entry stays in
  // place.
  return allowed == set.allowedCommands.end() ? nullptr : &allowed->second;
}

}  // namespace

bool globMatches(std::string_view pattern, std::string_view text) {
  // fnmatch works on C strings; an embedded NUL would cut the text short and match a prefix.
  if (text.find('\0') != std::string_view::npos || pattern.find('\0') != std::string_view::npos) {
    return false;
  }
  return fnmatch(std::string(pattern).c_str(), std::string(text).c_str(), 0) == 0;
}

PermissionSet buildPermissionSet() {
  const auto& t = generated::tables();
  PermissionSet set;
  for (const auto& row : t.manifests) {
    auto& manifest = set.manifests[std::string(row.key)];
    manifest.defaultSet.members = words(row.defaultMembers);
  }
  for (const auto& row : t.permissions) {
    ModulePermission permission;
    permission.identifier = std::string(row.identifier);
    permission.allowCommands = words(row.allowCommands);
    permission.denyCommands = words(row.denyCommands);
    if (!row.scopeAllowJson.empty()) permission.scopeAllow = jsonList(row.scopeAllowJson);
    // Goes to the entry made from the manifest rows above, so the default set and the permissions
    // end up in one manifest.
    set.manifests[std::string(row.manifest)].permissionMap.emplace(permission.identifier,
                                                                   std::move(permission));
  }
  addGrants(set.allowedCommands, t.allowed);
  addGrants(set.deniedCommands, t.denied);
  for (const auto& row : t.globalScopes) {
    set.globalScopes[std::string(row.module)] =
        ScopeLists{jsonList(row.allowJson), jsonList(row.denyJson)};
  }
  set.checksAppCommands = t.checksAppCommands;
  return set;
}

// No access is reported as nullopt, never as an empty list, so callers need to test only the
// optional. Matching grants keep their stored order.
std::optional<std::vector<CommandGrant>> resolveAccess(const PermissionSet& set,
                                                       std::string_view command,
                                                       std::string_view windowLabel,
                                                       std::string_view webviewLabel,
                                                       const CallOrigin& origin) {
  const auto* grants = candidateGrants(set, command, origin);
  if (!grants) return std::nullopt;
  std::vector<CommandGrant> kept;
  for (const auto& grant : *grants) {
    if (grantMatches(grant, windowLabel, webviewLabel, origin)) kept.push_back(grant);
  }
  if (kept.empty()) return std::nullopt;
  return kept;
}

bool isCommandAllowed(const PermissionSet& set, std::string_view command,
                      std::string_view windowLabel, std::string_view webviewLabel,
                      const CallOrigin& origin) {
  // Passes before any other test, for every window and origin.
  if (command == kChannelFetchCommand) return true;
  const bool pluginCommand = command.starts_with("plugin:");
  // A local application command passes without a lookup, even when its name is unknown, unless the
  // set checks such commands. Plugin commands and remote callers need a grant in either case.
  const bool needsGrant = pluginCommand || !origin.local || set.checksAppCommands;
  if (!needsGrant) return true;
  // Same outcome as resolveAccess, without copying the grants: this runs for every call.
  const auto* grants = candidateGrants(set, command, origin);
  if (!grants) return false;
  return std::any_of(grants->begin(), grants->end(), [&](const CommandGrant& grant) {
    return grantMatches(grant, windowLabel, webviewLabel, origin);
  });
}

}  // namespace rivo::config
