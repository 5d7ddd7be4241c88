#include "run_application.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "config_thread.h"
#include "fatal.h"
#include "rivo/shell/application_builder.h"
#include "rivo/shell/build_and_run.h"

// The plugins and command handlers that exist in this build (set by src/CMakeLists.txt).
#if RIVO_HAVE_SINGLE_INSTANCE
#include "rivo/plugins/single_instance/single_instance_plugin.h"
#endif
#if RIVO_HAVE_KEYRING
#include "rivo/plugins/keyring_plugin.h"
#endif
#if RIVO_HAVE_OPENER
#include "rivo/plugins/opener_plugin.h"
#endif
#if RIVO_HAVE_APP_COMMANDS
#include "rivo/commands/dispatch_app_command.h"
#endif
#if RIVO_HAVE_UPDATER
#include "rivo/plugins/updater/updater_plugin.h"
#endif
#if RIVO_HAVE_DEEP_LINK
#include "rivo/plugins/deep_link/deep_link_plugin.h"
#endif
#if RIVO_HAVE_SECOND_INSTANCE
#include "rivo/second_instance/on_second_instance.h"
#endif

namespace rivo {
namespace {

#if RIVO_HAVE_SINGLE_INSTANCE && !RIVO_HAVE_SECOND_INSTANCE
// Registration point for on_second_instance (src/second_instance/): until it exists a second
// start only brings the window back.
void revealOnSecondInstance(shell::AppHandle& app, const std::vector<std::string>&,
                            const std::string&) {
  app.revealMainWindow();
}
#endif

}  // namespace

shell::ApplicationBuilder assembleApplication() {
  shell::ApplicationBuilder builder;
  // Registration order matters: the single-instance guard acts before any other plugin.
  // 1. single-instance guard ("single-instance") with on_second_instance
#if RIVO_HAVE_SINGLE_INSTANCE && RIVO_HAVE_SECOND_INSTANCE
  builder.plugin(
      std::make_unique<plugins::single_instance::SingleInstancePlugin>(&on_second_instance));
#elif RIVO_HAVE_SINGLE_INSTANCE
  builder.plugin(
      std::make_unique<plugins::single_instance::SingleInstancePlugin>(&revealOnSecondInstance));
#endif
  // 2. credential store ("keyring")
#if RIVO_HAVE_KEYRING
  builder.plugin(plugins::makeKeyringPlugin());
#endif
  // 3. opener ("opener"), which brings the link-click script
#if RIVO_HAVE_OPENER
  builder.plugin(plugins::makeOpenerPlugin());
#endif
  // -  dispatch_app_command handles the application's own commands
#if RIVO_HAVE_APP_COMMANDS
  builder.invokeHandler(&commands::dispatch_app_command);
#endif
  // 4. updater ("updater"), every option at its default: it reads its settings
#if RIVO_HAVE_UPDATER
  builder.plugin(std::make_unique<plugins::updater::UpdaterPlugin>());
#endif
  // 5. deep links ("deep-link")
#if RIVO_HAVE_DEEP_LINK
  builder.plugin(std::make_unique<plugins::deep_link::DeepLinkPlugin>());
#endif
  builder.setup([](shell::AppHandle&) { return okStatus(); });
  return builder;
}

void run_application_with(ContextThreadBody contextThreadBody) {
  shell::ApplicationBuilder builder = assembleApplication();
  config::EmbeddedAssetTable assets = config::generatedAssetTable();

  ConfigThreadOutcome outcome = runConfigThread(contextThreadBody, std::move(assets));
  if (!outcome.started) {
    fatalStartupError("unable to create thread with 8MiB stack: " + outcome.startError);
  }
  if (!outcome.result) {
    fatalStartupError("creating the generated context failed: " + outcome.startError);
  }
  if (!outcome.result->ok()) {
    fatalStartupError("creating the generated context failed: " + outcome.result->error());
  }

  const shell::RunFailure failure =
      shell::buildAndRun(std::move(builder), std::move(*outcome.result).value());
  fatalStartupError(failure.stage == shell::RunFailure::Stage::Setup
                        ? "Failed to setup app: " + failure.message
                        : "building the application failed: " + failure.message);
}

void run_application() {
  run_application_with(&config::context_thread_main);
}

}  // namespace rivo
