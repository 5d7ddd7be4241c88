#pragma once
// The plugin "single-instance". Register it first: its initialize() decides, before any window or
// other plugin exists, whether this process is the running copy or a second start; a second start
// hands over its working directory and arguments and ends with exit code 0.
//
//   registration: std::make_unique<SingleInstancePlugin>(on_second_instance)
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rivo/plugins/single_instance/instance_guard.h"
#include "rivo/shell/plugin.h"

namespace rivo::plugins::single_instance {
class MainThreadHandOff;
}

namespace rivo::plugins::single_instance {

// Runs in the running copy, on the main thread, once per hand-over.
using SecondInstanceCallback = std::function<void(
    shell::AppHandle& app, const std::vector<std::string>& args, const std::string& cwd)>;

struct SingleInstanceOptions {
  // Defaults: the process's own arguments (AppHandle::arguments()), working directory and
  // activation token.
  std::optional<std::vector<std::string>> args;
  std::optional<std::string> cwd;
  std::optional<std::string> activationToken;
};

class SingleInstancePlugin : public shell::Plugin {
 public:
  explicit SingleInstancePlugin(SecondInstanceCallback onSecondInstance,
                                SingleInstanceOptions options = {});
  ~SingleInstancePlugin() override;

  std::string_view name() const override { return "single-instance"; }
  Status initialize(shell::AppHandle& app, const nlohmann::json& settings) override;
  std::optional<shell::CommandResult> invoke(shell::AppHandle& app, std::string_view command,
                                             const shell::Json& args) override;
  void onExit(shell::AppHandle& app) override;

  // Primary, HandedOver (never seen by callers: the process exits) or Independent.
  GuardRole role() const;

 private:
  SecondInstanceCallback onSecondInstance_;
  SingleInstanceOptions options_;
  std::shared_ptr<MainThreadHandOff> handOff_;
  std::unique_ptr<InstanceGuard> guard_;
};

}  // namespace rivo::plugins::single_instance
