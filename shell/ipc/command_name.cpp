/*
 * Cuts a command name into views of the caller's text, which must outlive the result.
 */
#include "command_name.h"

namespace rivo::shell::ipc {

std::optional<PluginCommand> splitPluginCommand(std::string_view name) {
  constexpr std::string_view prefix = "plugin:";
  if (!name.starts_with(prefix)) return std::nullopt;
  std::string_view rest = name.substr(prefix.size());
  const auto bar = rest.find('|');
  if (bar == std::string_view::npos) return PluginCommand{rest, {}};
  std::string_view command = rest.substr(bar + 1);
  // "plugin:a|b|c" gives "a" and "b"; without a second bar, npos keeps everything.
  command = command.substr(0, command.find('|'));
  return PluginCommand{rest.substr(0, bar), command};
}

}  // namespace rivo::shell::ipc
