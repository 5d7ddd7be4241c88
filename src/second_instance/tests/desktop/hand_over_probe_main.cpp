// Test-only host: the application exactly as run_application assembles it, plus one plugin that
// injects the script named by $RIVO_PROBE_SCRIPT and prints every page title to stdout
// ("title: …"). The command line is left to the application (the deep-link rule reads it).
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "rivo/shell/build_and_run.h"
#include "run_application.h"
#include "shell_application.h"

namespace {

class ProbePlugin final : public rivo::shell::Plugin {
 public:
  explicit ProbePlugin(std::string script) : script_(std::move(script)) {}
  std::string_view name() const override { return "hand-over-probe"; }
  std::optional<rivo::shell::CommandResult> invoke(rivo::shell::AppHandle&, std::string_view,
                                                   const rivo::shell::Json&) override {
    return std::nullopt;
  }
  std::vector<std::string> initScripts() const override { return {script_}; }

 private:
  std::string script_;
};

void printTitle(WebKitWebView* view, GParamSpec*, gpointer) {
  const char* title = webkit_web_view_get_title(view);
  std::printf("title: %s\n", title != nullptr ? title : "");
  std::fflush(stdout);
}

}  // namespace

int main() {
  const char* path = std::getenv("RIVO_PROBE_SCRIPT");
  std::ifstream file(path != nullptr ? path : "");
  std::stringstream text;
  text << file.rdbuf();
  if (text.str().empty()) {
    std::cerr << "set RIVO_PROBE_SCRIPT to the probe script\n";
    return 2;
  }

  rivo::shell::ApplicationBuilder builder = rivo::assembleApplication();
  builder.plugin(std::make_unique<ProbePlugin>(text.str()));
  builder.setup([](rivo::shell::AppHandle& app) -> rivo::Status {
    auto& shell = dynamic_cast<rivo::shell::ShellApplication&>(app);
    g_signal_connect(shell.webView(), "notify::title", G_CALLBACK(printTitle), nullptr);
    return rivo::okStatus();
  });

  auto context = rivo::config::context_thread_main(rivo::config::generatedAssetTable());
  if (!context.ok()) {
    std::cerr << "no configuration record: " << context.error() << "\n";
    return 1;
  }
  const rivo::shell::RunFailure failure =
      rivo::shell::buildAndRun(std::move(builder), std::move(context).value());
  std::cerr << failure.message << "\n";
  return 1;
}
