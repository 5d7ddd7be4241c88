/*
 * Routes a command from the page to save_download and turns its outcome into a command result: the
 * saved file's path as a JSON string, or an error text.
 */
#include "rivo/commands/dispatch_app_command.h"

#include "rivo/commands/save_download.h"
#include "rivo/platform/xdg_dirs.h"
#include "rivo/shell/command_args.h"

namespace rivo::commands {

std::optional<shell::CommandResult> dispatch_app_command(shell::AppHandle& app,
                                                         std::string_view command,
                                                         const shell::Json& args) {
  // An empty optional means the command is not ours, which differs from a result holding an error.
  if (command != "save_download") return std::nullopt;
  (void)app;  // the handle comes from the calling web view; save_download needs nothing of it
  const shell::CommandArgs reader(command, args);
  // Both arguments are read before anything is written, so a bad one leaves no file.
  auto fileName = reader.requireString("fileName");
  if (!fileName) return shell::CommandResult(Error{fileName.error()});
  auto contents = reader.requireString("contents");
  if (!contents) return shell::CommandResult(Error{contents.error()});
  auto path = save_download(platform::downloadsDir(), fileName.value(), contents.value());
  if (!path) return shell::CommandResult(Error{path.error()});
  return shell::CommandResult(shell::Json(path.value()));
}

}  // namespace rivo::commands
