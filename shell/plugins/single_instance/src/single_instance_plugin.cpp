#include "rivo/plugins/single_instance/single_instance_plugin.h"

#include <cstdio>

namespace rivo::plugins::single_instance {

SingleInstancePlugin::SingleInstancePlugin(SecondInstanceCallback onSecondInstance,
                                           SingleInstanceOptions options)
    : onSecondInstance_(std::move(onSecondInstance)), options_(std::move(options)) {}

SingleInstancePlugin::~SingleInstancePlugin() = default;

Status SingleInstancePlugin::initialize(shell::AppHandle& app, const nlohmann::json& settings) {
  (void)settings;
  GuardOptions guardOptions;
  guardOptions.identifier = app.context().appConfig.identifier;
  guardOptions.ownMessage.args = options_.args ? *options_.args : currentProcessArguments();
  guardOptions.ownMessage.cwd = options_.cwd ? *options_.cwd : currentWorkingDirectory();
  // The listener thread only queues the callback; it runs on the main thread.
  guardOptions.onHandOver = [&app, callback = onSecondInstance_](HandOverMessage message) {
    if (!callback) return;
    app.runOnMainThread([&app, callback, message = std::move(message)] {
      callback(app, message.args, message.cwd);
    });
  };
  guard_ = InstanceGuard::acquire(std::move(guardOptions));
  switch (guard_->role()) {
    case GuardRole::HandedOver:
      guard_.reset();
      app.exit(0);
      return okStatus();  // not reached: exit() ends the process
    case GuardRole::Independent:
      std::fprintf(stderr, "single-instance: running without hand-over: %s\n",
                   guard_->reason().c_str());
      break;
    case GuardRole::Primary:
      break;
  }
  return okStatus();
}

std::optional<shell::CommandResult> SingleInstancePlugin::invoke(shell::AppHandle& app,
                                                                 std::string_view command,
                                                                 const shell::Json& args) {
  (void)app;
  (void)command;
  (void)args;
  return std::nullopt;
}

void SingleInstancePlugin::onExit(shell::AppHandle& app) {
  (void)app;
  if (guard_) guard_->release();
}

GuardRole SingleInstancePlugin::role() const {
  return guard_ ? guard_->role() : GuardRole::Independent;
}

}  // namespace rivo::plugins::single_instance
