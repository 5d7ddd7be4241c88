#pragma once
// One factory per built-in module (each in its own file).
#include <memory>

#include "rivo/shell/modules/window_host.h"
#include "rivo/shell/plugin.h"

namespace rivo::shell::modules {

std::unique_ptr<Plugin> makeAppModule();
std::unique_ptr<Plugin> makePathModule();
std::unique_ptr<Plugin> makeWindowModule(WindowHost& windows);
std::unique_ptr<Plugin> makeWebviewModule(WindowHost& windows);
std::unique_ptr<Plugin> makeImageModule();
std::unique_ptr<Plugin> makeResourcesModule();
std::unique_ptr<Plugin> makeMenuModule(WindowHost& windows);
std::unique_ptr<Plugin> makeTrayModule(WindowHost& windows);

}  // namespace rivo::shell::modules
