#pragma once
// What the running copy does when a second start hands over: the deep-link plugin (if one is
// registered) applies its argument rule to the arguments, then the window "main" is brought back.
// The working directory is not used. Runs on the main thread.
//
//   registration:
//   std::make_unique<plugins::single_instance::SingleInstancePlugin>(on_second_instance)
#include <string>
#include <vector>

#include "rivo/shell/app_handle.h"

namespace rivo {

void on_second_instance(shell::AppHandle& app, const std::vector<std::string>& args,
                        const std::string& cwd);

}  // namespace rivo
