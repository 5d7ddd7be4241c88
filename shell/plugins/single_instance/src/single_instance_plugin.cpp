#include "rivo/plugins/single_instance/single_instance_plugin.h"

#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>

namespace rivo::plugins::single_instance {

// Runs hand-overs on the main thread for the guard's listener thread, which waits until each has
// run, so that the second copy hears back only once its arguments took effect. stop() releases
// every waiter when this copy ends with hand-overs still queued.
class MainThreadHandOff : public std::enable_shared_from_this<MainThreadHandOff> {
 public:
  // False when stopped before `task` ran.
  bool run(shell::AppHandle& app, std::function<void()> task) {
    auto done = std::make_shared<bool>(false);
    app.runOnMainThread([self = shared_from_this(), done, task = std::move(task)] {
      task();
      std::lock_guard lock(self->mutex_);
      *done = true;
      self->changed_.notify_all();
    });
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return *done || stopped_; });
    return *done;
  }

  void stop() {
    std::lock_guard lock(mutex_);
    stopped_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool stopped_ = false;
};

SingleInstancePlugin::SingleInstancePlugin(SecondInstanceCallback onSecondInstance,
                                           SingleInstanceOptions options)
    : onSecondInstance_(std::move(onSecondInstance)),
      options_(std::move(options)),
      handOff_(std::make_shared<MainThreadHandOff>()) {}

SingleInstancePlugin::~SingleInstancePlugin() {
  handOff_->stop();
}

Status SingleInstancePlugin::initialize(shell::AppHandle& app, const nlohmann::json& settings) {
  (void)settings;
  GuardOptions guardOptions;
  guardOptions.identifier = app.context().appConfig.identifier;
  guardOptions.ownMessage.args = options_.args ? *options_.args : app.arguments();
  guardOptions.ownMessage.cwd = options_.cwd ? *options_.cwd : currentWorkingDirectory();
  guardOptions.ownMessage.activationToken =
      options_.activationToken ? *options_.activationToken : startActivationToken();
  // The task captures the hand-off object itself, which outlives a plugin that ends meanwhile.
  guardOptions.onHandOver = [&app, callback = onSecondInstance_,
                             handOff = handOff_](HandOverMessage message) {
    return handOff->run(app, [&app, callback, message = std::move(message)] {
      app.setActivationToken(message.activationToken);
      if (callback) callback(app, message.args, message.cwd);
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
  // Runs on the main thread: a hand-over waiting for it would never finish.
  handOff_->stop();
  if (guard_) guard_->release();
}

GuardRole SingleInstancePlugin::role() const {
  return guard_ ? guard_->role() : GuardRole::Independent;
}

}  // namespace rivo::plugins::single_instance
