#include "run_application.h"

#include <memory>
#include <utility>

#include "config_thread.h"
#include "fatal.h"
#include "rivo/shell/application_builder.h"
#include "rivo/shell/build_and_run.h"

namespace rivo {
namespace {

shell::ApplicationBuilder assembleApplication() {
  shell::ApplicationBuilder builder;
  // Registration order matters: the single-instance guard acts before any other plugin.
  // 1. registration point: single-instance guard ("single-instance") with on_second_instance
  // 2. registration point: credential store ("keyring")
  // 3. registration point: opener ("opener"), which brings the link-click script
  // -  registration point: dispatch_app_command as the handler of the application's own commands
  // 4. registration point: updater ("updater"), every builder option at its default
  // 5. registration point: deep links ("deep-link")
  builder.setup([](shell::AppHandle&) { return okStatus(); });
  return builder;
}

}  // namespace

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
