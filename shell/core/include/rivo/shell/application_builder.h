#pragma once
// Collects what the running application is made of before the window exists: the plugins in
// registration order, the handler of the application's own commands and the setup hook.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "rivo/result.h"
#include "rivo/shell/app_commands.h"
#include "rivo/shell/app_handle.h"
#include "rivo/shell/plugin.h"

namespace rivo::shell {

// Runs once after the window "main" was created and before the event loop starts.
using SetupHook = std::function<Status(AppHandle& app)>;

class ApplicationBuilder {
 public:
  ApplicationBuilder() = default;
  ApplicationBuilder(ApplicationBuilder&&) = default;
  ApplicationBuilder& operator=(ApplicationBuilder&&) = default;

  // Appends `plugin`; a plugin already registered under the same name is removed first, so the
  // list order is always the order of the last registrations.
  ApplicationBuilder& plugin(std::unique_ptr<Plugin> plugin);
  ApplicationBuilder& invokeHandler(AppCommandDispatcher dispatcher);
  ApplicationBuilder& setup(SetupHook hook);
  // The process's command line (program path first), as main() received it.
  ApplicationBuilder& arguments(std::vector<std::string> args);

  const std::vector<std::unique_ptr<Plugin>>& plugins() const { return plugins_; }
  Plugin* findPlugin(std::string_view name) const;
  const AppCommandDispatcher& invokeHandler() const { return dispatcher_; }
  const SetupHook& setupHook() const { return setup_; }
  const std::vector<std::string>& arguments() const { return arguments_; }

  std::vector<std::unique_ptr<Plugin>> takePlugins() { return std::move(plugins_); }

 private:
  std::vector<std::unique_ptr<Plugin>> plugins_;
  AppCommandDispatcher dispatcher_;
  SetupHook setup_;
  std::vector<std::string> arguments_;
};

}  // namespace rivo::shell
