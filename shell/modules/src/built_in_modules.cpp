/*
 * Collects the shell's own plugins in a list of fixed order, which the caller then owns; only the
 * window, webview, menu and tray modules are given access to the windows.
 */
#include "rivo/shell/modules/built_in_modules.h"

#include "module_factories.h"

namespace rivo::shell::modules {

std::vector<std::unique_ptr<Plugin>> makeBuiltInModules(WindowHost& windows) {
  std::vector<std::unique_ptr<Plugin>> modules;
  modules.push_back(makePathModule());
  modules.push_back(makeWindowModule(windows));
  modules.push_back(makeWebviewModule(windows));
  modules.push_back(makeAppModule());
  modules.push_back(makeImageModule());
  modules.push_back(makeResourcesModule());
  modules.push_back(makeMenuModule(windows));
  modules.push_back(makeTrayModule(windows));
  return modules;
}

}  // namespace rivo::shell::modules
