#pragma once
// A shell plugin: a named unit whose commands the page calls as "plugin:<name>|<command>".
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rivo/result.h"
#include "rivo/shell/app_handle.h"
#include "rivo/shell/json.h"

namespace rivo::shell {

// Success: the command's JSON result (null for none). Failure: the plain error text the page's
// promise rejects with.
using CommandResult = Result<Json>;

class Plugin {
 public:
  virtual ~Plugin() = default;

  virtual std::string_view name() const = 0;

  // Called in registration order while the application is built, before any window exists.
  // `settings` is the plugin's entry of PluginSettings (null when absent). An error stops start-up.
  virtual Status initialize(AppHandle& app, const nlohmann::json& settings) {
    (void)app;
    (void)settings;
    return okStatus();
  }

  // Runs one command on a worker thread. Returns nothing when the plugin has no such command
  // (the shell then answers "Command {} not found"). A command that ends the process never returns.
  virtual std::optional<CommandResult> invoke(AppHandle& app, std::string_view command,
                                              const Json& args) = 0;

  // Scripts injected into every app-origin page before the page's own scripts, in order.
  virtual std::vector<std::string> initScripts() const { return {}; }

  // Called on the main thread right before the process exits (release locks, sockets, …).
  virtual void onExit(AppHandle& app) { (void)app; }
};

}  // namespace rivo::shell
