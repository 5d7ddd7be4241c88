// The host's real start-up (plugins, configuration thread, shell, embedded page) plus one plugin
// that injects paint_probe.js and reports when the page painted a screen.
//   rivo_cold_start <paint_probe.js>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "config_thread.h"
#include "probe_host.h"
#include "report_title.h"
#include "rivo/shell/build_and_run.h"
#include "rivo/shell/start_trace.h"
#include "run_application.h"
#include "shell_application.h"

namespace {

rivo::shell::ApplicationBuilder withProbe(rivo::shell::ApplicationBuilder builder,
                                          std::string script) {
  builder.plugin(
      std::make_unique<rivo::testing::ScriptPlugin>("cold-start-probe", std::move(script)));
  builder.setup([](rivo::shell::AppHandle& app) -> rivo::Status {
    auto& shell = dynamic_cast<rivo::shell::ShellApplication&>(app);
    g_signal_connect(shell.webView(), "notify::title", G_CALLBACK(rivo::bench::onTitle), nullptr);
    return rivo::okStatus();
  });
  return builder;
}

}  // namespace

int main(int argc, char** argv) {
  rivo::shell::traceStart("main");
  if (argc != 2) return 2;
  // The same steps as run_application, with the probe added to its builder.
  rivo::shell::ApplicationBuilder builder =
      withProbe(rivo::assembleApplication(), rivo::bench::readFile(argv[1]));
  rivo::ConfigThreadOutcome outcome = rivo::runConfigThread(&rivo::config::context_thread_main,
                                                            rivo::config::generatedAssetTable());
  if (!outcome.result || !outcome.result->ok()) return 1;
  const rivo::shell::RunFailure failure =
      rivo::shell::buildAndRun(std::move(builder), std::move(*outcome.result).value());
  std::fprintf(stderr, "%s\n", failure.message.c_str());
  return 1;
}
