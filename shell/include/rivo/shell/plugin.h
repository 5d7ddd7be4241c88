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

// Where a command runs. Page commands wait for the few workers, so work that blocks for long
// (downloads) goes to the blocking pool; commands that touch the window toolkit run on the main
// thread inside the dispatch.
enum class CommandThread { Worker, Blocking, Main };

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

  // Runs one command on the thread that threadOf() names. Returns nothing when the plugin has no
  // such command (the shell then answers "Command {} not found"). A command that ends the process
  // never returns.
  virtual std::optional<CommandResult> invoke(AppHandle& app, std::string_view command,
                                              const Json& args) = 0;

  virtual CommandThread threadOf(std::string_view command) const {
    (void)command;
    return CommandThread::Worker;
  }

  // Scripts injected into every app-origin page before the page's own scripts, in order.
  virtual std::vector<std::string> initScripts() const { return {}; }

  // Called on the main thread right before the process exits (release locks, sockets, …).
  virtual void onExit(AppHandle& app) { (void)app; }
};

}  // namespace rivo::shell
