#pragma once
// The application's own page-to-host commands. The only one is "save_download".
#include <optional>
#include <string_view>

#include "rivo/shell/app_commands.h"

namespace rivo::commands {

// An AppCommandDispatcher: handles "save_download" (compared byte for byte) and answers nothing
// for every other name. Runs on the main thread inside the dispatch.
std::optional<shell::CommandResult> dispatch_app_command(shell::AppHandle& app,
                                                         std::string_view command,
                                                         const shell::Json& args);

}  // namespace rivo::commands
