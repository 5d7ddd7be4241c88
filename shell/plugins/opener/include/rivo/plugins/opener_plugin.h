#pragma once
// The opener plugin "opener": open_url within the URL scope of the permission set, and
// reveal_item_in_dir.
#include <memory>
#include <optional>
#include <string>

#include "rivo/config/permission_set.h"
#include "rivo/platform/url_opener.h"
#include "rivo/shell/plugin.h"

namespace rivo::plugins {

// `opener` defaults to the desktop's handlers.
std::unique_ptr<shell::Plugin> makeOpenerPlugin(
    std::shared_ptr<platform::UrlOpener> opener = platform::makeDesktopUrlOpener());

// Whether `scope` lets `url` be opened (with the program `with`, when given): no deny entry
// matches and an allow entry does. An entry {"url": glob, "app": program?} matches when its glob
// matches the whole address and its program equals `with` (no program: only calls without one).
bool urlScopeAllows(const config::ScopeLists& scope, const std::string& url,
                    const std::optional<std::string>& with);

}  // namespace rivo::plugins
