#include "rivo/shell/modules/built_in_modules.h"

namespace rivo::shell::modules {

std::vector<std::unique_ptr<Plugin>> makeBuiltInModules(WindowHost& windows) {
  (void)windows;
  std::vector<std::unique_ptr<Plugin>> modules;
  return modules;
}

}  // namespace rivo::shell::modules
