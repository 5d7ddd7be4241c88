#pragma once
// The application's own page-to-host commands (names without the "plugin:" prefix). The dispatcher
// runs on the main thread inside the dispatch; it returns nothing for a name it does not know (the
// shell then answers "Command {} not found" with the full name).
#include <functional>
#include <optional>
#include <string_view>

#include "rivo/shell/plugin.h"

namespace rivo::shell {

using AppCommandDispatcher = std::function<std::optional<CommandResult>(
    AppHandle& app, std::string_view command, const Json& args)>;

}  // namespace rivo::shell
