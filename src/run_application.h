#pragma once
// The host's start-up: assembles the shell application, builds the configuration record on its own
// thread and hands both to the shell, which runs until the process ends.
#include <string>
#include <vector>

#include "rivo/config/embedded_asset_table.h"
#include "rivo/config/generated_context.h"
#include "rivo/result.h"
#include "rivo/shell/application_builder.h"

namespace rivo {

// Body of the configuration thread: turns the asset table into the configuration record.
using ContextThreadBody = Result<config::GeneratedContext> (*)(config::EmbeddedAssetTable assets);

// The builder with the application's plugins, command handler and setup hook, in registration
// order.
shell::ApplicationBuilder assembleApplication();

// Starts the application with the compiled-in configuration; `args` is the command line as main()
// received it. Returns only if the shell's run reports success without ending the process; fatal
// errors end the process with code 101.
void run_application(std::vector<std::string> args);

// The same start-up with another configuration-thread body (lets tests make that step fail).
void run_application_with(std::vector<std::string> args, ContextThreadBody contextThreadBody);

}  // namespace rivo
