#include "rivo/shell/build_and_run.h"

#include <gtk/gtk.h>

#include <memory>
#include <utility>

#include "key_focus.h"
#include "rivo/platform/ui_language.h"
#include "shell_application.h"

namespace rivo::shell {

RunFailure buildAndRun(ApplicationBuilder builder, config::GeneratedContext context) {
  // Before the toolkit and the engine read the language: their own texts in German too.
  platform::preferGermanTexts();
  g_set_prgname(context.appConfig.identifier.c_str());
  g_set_application_name(context.appConfig.productName.c_str());

  // Lives until the process ends: plugins and queued tasks hold references to it.
  auto app = std::make_unique<ShellApplication>(std::move(builder), std::move(context));
  // The plugins come first, before the display is opened: a second start hands its arguments
  // over and ends here, also where it could not open a window itself.
  if (Status status = app->initializePlugins(); !status.ok()) {
    return {RunFailure::Stage::Build, status.error()};
  }
  if (!gtk_init_check(nullptr, nullptr))
    return {RunFailure::Stage::Build, "cannot open the display"};
  platform::allowTranslatedTexts();
  realizeFocusBeforeKeys();
  if (Status status = app->createMainWindow(); !status.ok()) {
    return {RunFailure::Stage::Build, status.error()};
  }
  if (Status status = app->runSetupHook(); !status.ok()) {
    return {RunFailure::Stage::Setup, status.error()};
  }

  app->runEventLoop();
  app->runExitHooks();
  ShellApplication* running = app.release();
  (void)running;
  endProcess(0);
}

}  // namespace rivo::shell
