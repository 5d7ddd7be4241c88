/*
 * Gathers the application's parts through chained setters, which move their argument in and return
 * the same builder. A plugin's name() is its key, both for replacing an entry and for finding one.
 */
#include "rivo/shell/application_builder.h"

#include <algorithm>
#include <utility>

namespace rivo::shell {

ApplicationBuilder& ApplicationBuilder::plugin(std::unique_ptr<Plugin> plugin) {
  if (!plugin) return *this;
  const std::string_view name = plugin->name();
  // Registering a, b and then a again leaves b, a.
  std::erase_if(plugins_,
                [name](const std::unique_ptr<Plugin>& known) { return known->name() == name; });
  plugins_.push_back(std::move(plugin));
  return *this;
}

ApplicationBuilder& ApplicationBuilder::invokeHandler(AppCommandDispatcher dispatcher) {
  dispatcher_ = std::move(dispatcher);
  return *this;
}

ApplicationBuilder& ApplicationBuilder::setup(SetupHook hook) {
  setup_ = std::move(hook);
  return *this;
}

ApplicationBuilder& ApplicationBuilder::arguments(std::vector<std::string> args) {
  arguments_ = std::move(args);
  return *this;
}

// The list keeps ownership; the pointer dies with its entry, for instance when the same name is
// registered again.
Plugin* ApplicationBuilder::findPlugin(std::string_view name) const {
  const auto found =
      std::find_if(plugins_.begin(), plugins_.end(),
                   [name](const std::unique_ptr<Plugin>& p) { return p->name() == name; });
  return found == plugins_.end() ? nullptr : found->get();
}

}  // namespace rivo::shell
