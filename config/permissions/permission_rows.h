#pragma once
// Row types of the generated permission constants (written by generate_permissions at build time).
#include <span>
#include <string_view>

namespace rivo::config::generated {

// Lists inside a row are single-space separated; JSON lists are JSON array text.
struct ManifestRow {
  std::string_view key;
  std::string_view defaultMembers;
};

struct PermissionRow {
  std::string_view manifest;
  std::string_view identifier;
  std::string_view allowCommands;
  std::string_view denyCommands;
  std::string_view scopeAllowJson;  // empty: absent
};

struct GrantRow {
  std::string_view command;   // full name, "plugin:<module>|<command>"
  std::string_view windows;   // glob patterns
  std::string_view webviews;  // glob patterns
  bool remote;
  std::string_view remoteUrl;
};

struct GlobalScopeRow {
  std::string_view module;
  std::string_view allowJson;
  std::string_view denyJson;
};

struct Tables {
  std::span<const ManifestRow> manifests;
  std::span<const PermissionRow> permissions;
  std::span<const GrantRow> allowed;
  std::span<const GrantRow> denied;
  std::span<const GlobalScopeRow> globalScopes;
  bool checksAppCommands;
};

const Tables& tables();

}  // namespace rivo::config::generated
