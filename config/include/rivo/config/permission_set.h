#pragma once
// Which plugin commands a window may call, and the opener's URL scope. Built from the permission
// table in config/permissions/ (helper-owned data); until that lands the set is empty and every
// plugin command is refused.
#include <string>
#include <string_view>
#include <vector>

namespace rivo::config {

// Where a call comes from, as the web engine reports it (never as the page claims it).
struct CallOrigin {
  bool local = false;  // a page of the app's own origin (rivo://localhost)
  std::string url;     // the calling page's URL
};

// The resolved grants. The permission-set work replaces this placeholder with its fields.
struct PermissionSet {};

PermissionSet buildPermissionSet();

// True when `command` ("plugin:<name>|<cmd>") is granted to the window and web view with these labels
// for a call from `origin`.
bool isCommandAllowed(const PermissionSet& set, std::string_view command, std::string_view windowLabel,
                      std::string_view webviewLabel, const CallOrigin& origin);

}  // namespace rivo::config
