#pragma once
// The shell's built-in modules, registered by the shell itself before the application's plugins:
// "path", "window", "webview", "app", "image", "resources", "menu" and "tray" ("event" lives in
// the call pipeline, which owns the page's listeners).
#include <memory>
#include <string_view>
#include <vector>

#include "rivo/shell/modules/window_host.h"
#include "rivo/shell/plugin.h"

namespace rivo::shell::modules {

inline constexpr std::string_view kBuiltInModuleNames[] = {
    "path", "event", "window", "webview", "app", "image", "resources", "menu", "tray"};

// The modules above except "event", in that order. `windows` outlives them.
std::vector<std::unique_ptr<Plugin>> makeBuiltInModules(WindowHost& windows);

}  // namespace rivo::shell::modules
