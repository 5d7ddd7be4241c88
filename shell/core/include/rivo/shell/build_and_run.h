#pragma once
// Builds the running application from the builder and the configuration record, then runs the
// event loop on the calling (main) thread until the last window closes.
#include <string>

#include "rivo/config/generated_context.h"
#include "rivo/result.h"
#include "rivo/shell/application_builder.h"

namespace rivo::shell {

struct RunFailure {
  enum class Stage {
    Build,  // the application or its window could not be built
    Setup   // the setup hook failed
  };
  Stage stage;
  std::string message;
};

// Does not return while the application runs: when the last window closes, every plugin's exit
// hook runs and the process ends with code 0. Returns only what stopped the start.
RunFailure buildAndRun(ApplicationBuilder builder, config::GeneratedContext context);

}  // namespace rivo::shell
