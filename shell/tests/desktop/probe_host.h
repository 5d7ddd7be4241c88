#pragma once
// What the test-only desktop hosts share: a plugin that only injects a probe script, and the common
// tail: every title the page sets is printed to stdout, where the desktop tests read it, and then
// the real application runs.
#include <webkit2/webkit2.h>

#include <cstdio>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rivo/config/generated_context.h"
#include "rivo/shell/build_and_run.h"
#include "shell_application.h"

namespace rivo::testing {

// A plugin that answers no command and only injects one script into every page, after the
// host's own.
class ScriptPlugin final : public shell::Plugin {
 public:
  ScriptPlugin(std::string name, std::string script)
      : name_(std::move(name)), script_(std::move(script)) {}
  std::string_view name() const override { return name_; }
  std::optional<shell::CommandResult> invoke(shell::AppHandle&, std::string_view,
                                             const shell::Json&) override {
    return std::nullopt;
  }
  std::vector<std::string> initScripts() const override { return {script_}; }

 private:
  std::string name_;
  std::string script_;
};

inline void printTitle(WebKitWebView* view, GParamSpec*, gpointer) {
  const char* title = webkit_web_view_get_title(view);
  std::printf("title: %s\n", title != nullptr ? title : "");
  std::fflush(stdout);
}

// Grants `commands` to the window "main" for local pages, so that a test plugin may be called.
inline void grantToMain(config::GeneratedContext& context,
                        const std::vector<std::string>& commands) {
  for (const std::string& command : commands) {
    context.permissions.allowedCommands[command] = {config::CommandGrant{{"main"}, {}, {}, {}}};
  }
}

// Runs `builder` like the executable does, with `args` as the process's command line,
// `extraGrants` added to the permission set and `assets` served; returns only on failure.
// `prepareView` runs once the web view exists, before the page can ask it for anything.
inline int runProbeHost(shell::ApplicationBuilder builder, std::vector<std::string> args,
                        const std::vector<std::string>& extraGrants = {},
                        config::EmbeddedAssetTable assets = config::generatedAssetTable(),
                        std::function<void(WebKitWebView*)> prepareView = {}) {
  builder.arguments(std::move(args));
  builder.setup([prepareView = std::move(prepareView)](shell::AppHandle& app) -> Status {
    auto& shell = dynamic_cast<shell::ShellApplication&>(app);
    g_signal_connect(shell.webView(), "notify::title", G_CALLBACK(printTitle), nullptr);
    if (prepareView) prepareView(shell.webView());
    return okStatus();
  });
  auto context = config::context_thread_main(std::move(assets));
  if (!context.ok()) {
    std::cerr << "no configuration record: " << context.error() << "\n";
    return 1;
  }
  grantToMain(context.value(), extraGrants);
  const shell::RunFailure failure =
      shell::buildAndRun(std::move(builder), std::move(context).value());
  std::cerr << failure.message << "\n";
  return 1;
}

}  // namespace rivo::testing
