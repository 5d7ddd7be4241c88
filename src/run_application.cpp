/*
 * Assembles the shell application, has the configuration built on its own thread and passes both
 * to the shell. Each step needs the one before it to succeed, and a failure ends the process
 * through fatalStartupError with a message naming the step.
 */
#include "run_application.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "config_thread.h"
#include "fatal.h"
#include "rivo/commands/dispatch_app_command.h"
#include "rivo/plugins/deep_link/deep_link_plugin.h"
#include "rivo/plugins/keyring_plugin.h"
#include "rivo/plugins/opener_plugin.h"
#include "rivo/plugins/single_instance/single_instance_plugin.h"
#include "rivo/plugins/updater/updater_plugin.h"
#include "rivo/second_instance/on_second_instance.h"
#include "rivo/shell/application_builder.h"
#include "rivo/shell/build_and_run.h"
#include "rivo/shell/start_trace.h"

namespace rivo {

// Kept apart from the run so that another host can add plugins of its own to the same builder
// before starting it.
shell::ApplicationBuilder assembleApplication() {
  shell::ApplicationBuilder builder;
  // Registration order matters: the single-instance guard acts before any other plugin.
  builder.plugin(
      std::make_unique<plugins::single_instance::SingleInstancePlugin>(&on_second_instance));
  builder.plugin(plugins::makeKeyringPlugin());
  builder.plugin(plugins::makeOpenerPlugin());  // brings the link-click script
  builder.invokeHandler(&commands::dispatch_app_command);
  // Every option at its default: the updater reads its settings.
  builder.plugin(std::make_unique<plugins::updater::UpdaterPlugin>());
  builder.plugin(std::make_unique<plugins::deep_link::DeepLinkPlugin>());
  // The setup hook has nothing to do and reports success.
  builder.setup([](shell::AppHandle&) { return okStatus(); });
  shell::traceStart("plugins-built");
  return builder;
}

void run_application_with(std::vector<std::string> args, ContextThreadBody contextThreadBody) {
  shell::ApplicationBuilder builder = assembleApplication();
  builder.arguments(std::move(args));
  config::EmbeddedAssetTable assets = config::generatedAssetTable();

  ConfigThreadOutcome outcome = runConfigThread(contextThreadBody, std::move(assets));
  // Three failures are told apart in order: the thread never started, it started but left no
  // result, or the body returned an error. The later checks rely on the earlier ones, as the
  // result may be read only once it is known to exist.
  if (!outcome.started) {
    fatalStartupError("unable to create thread with 8MiB stack: " + outcome.startError);
  }
  if (!outcome.result) {
    fatalStartupError("creating the generated context failed: " + outcome.startError);
  }
  if (!outcome.result->ok()) {
    fatalStartupError("creating the generated context failed: " + outcome.result->error());
  }

  // The builder and the configuration are moved away here and must not be used afterwards. The
  // returned stage only selects the message prefix, and either way the process ends.
  const shell::RunFailure failure =
      shell::buildAndRun(std::move(builder), std::move(*outcome.result).value());
  fatalStartupError(failure.stage == shell::RunFailure::Stage::Setup
                        ? "Failed to setup app: " + failure.message
                        : "building the application failed: " + failure.message);
}

void run_application(std::vector<std::string> args) {
  run_application_with(std::move(args), &config::context_thread_main);
}

}  // namespace rivo
