#pragma once
// The scripts the shell injects into app-origin pages, compiled in from shell/js/*.js
// (target rivo_shell_js).
#include <string>
#include <string_view>
#include <vector>

#include "rivo/result.h"

namespace rivo::shell::ipc {

// The bridge scripts, in injection order: the desktop flag and `__SHELL_INTERNALS__`, the bridge,
// the transport (with `invokeKey` written in), `metadata`, `__SHELL_EVENT_INTERNALS__`.
// `invokeKey` must consist of letters and digits only.
Result<std::vector<std::string>> bridgeScripts(std::string_view invokeKey);

// The opener's link-click script; the opener plugin returns it from initScripts().
std::string_view openerLinkClickScript();

// Reports the page's background colour to the host's "rivoPageBackground" message handler.
std::string_view pageBackgroundScript();

}  // namespace rivo::shell::ipc
