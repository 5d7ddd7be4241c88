#pragma once
// Splitting a page-to-host command name into plugin and command.
#include <optional>
#include <string_view>

namespace rivo::shell::ipc {

struct PluginCommand {
  std::string_view plugin;
  std::string_view command;
};

// "plugin:<plugin>|<command>" -> its parts; the command ends at the next "|" (none at all gives an
// empty command). Names without the prefix are the application's own: nothing.
std::optional<PluginCommand> splitPluginCommand(std::string_view name);

}  // namespace rivo::shell::ipc
