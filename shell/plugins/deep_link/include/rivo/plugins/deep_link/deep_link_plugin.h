#pragma once
// The plugin "deep-link": keeps the current application link (a URL of a scheme configured in its
// settings {"desktop": {"schemes": ["belura"]}}) and tells the page about new ones.
//
//   registration: std::make_unique<DeepLinkPlugin>()
//
// The argument rule, at start for the process's own command line and for each second start: when
// the list holds exactly the program path and one more argument, and that argument parses as a URL
// of a configured scheme, it becomes the current link and the event "deep-link://new-url" goes to
// every listener with the one-element array [href]. Anything else changes nothing.
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "rivo/shell/plugin.h"

namespace rivo::plugins::deep_link {

inline constexpr std::string_view kNewUrlEvent = "deep-link://new-url";

struct DeepLinkOptions {
  // The start arguments to apply the rule to; default: the process's own command line
  // (AppHandle::arguments()).
  std::optional<std::vector<std::string>> startArgs;
};

class DeepLinkPlugin : public shell::Plugin {
 public:
  explicit DeepLinkPlugin(DeepLinkOptions options = {});
  ~DeepLinkPlugin() override;

  std::string_view name() const override { return "deep-link"; }
  Status initialize(shell::AppHandle& app, const nlohmann::json& settings) override;
  std::optional<shell::CommandResult> invoke(shell::AppHandle& app, std::string_view command,
                                             const shell::Json& args) override;
  void onExit(shell::AppHandle& app) override;

  // Applies the argument rule; true when a link was taken.
  bool handleArguments(shell::AppHandle& app, const std::vector<std::string>& args);
  // [href] of the current link, or null.
  shell::Json current() const;

 private:
  DeepLinkOptions options_;
  std::vector<std::string> schemes_;
  mutable std::mutex mutex_;
  std::optional<std::string> current_;
};

// Hands a second start's arguments to the initialised deep-link plugin. False when there is none.
bool forwardToDeepLinkPlugin(shell::AppHandle& app, const std::vector<std::string>& args);

// The configured schemes (lower case) from the plugin's settings.
Result<std::vector<std::string>> parseDeepLinkSchemes(const nlohmann::json& settings);

}  // namespace rivo::plugins::deep_link
