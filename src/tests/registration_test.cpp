// What the executable is made of: the application's plugins in their order, its command handler
// and its setup hook. A plugin left out of the build does not link; one left out of the
// registration fails here.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "rivo/config/permission_set.h"
#include "rivo/shell/modules/built_in_modules.h"
#include "run_application.h"

namespace rivo {
namespace {

TEST(Registration, ThePluginsInTheirOrderWithTheCommandHandlerAndSetupHook) {
  const shell::ApplicationBuilder builder = assembleApplication();
  std::vector<std::string> names;
  for (const auto& plugin : builder.plugins()) names.emplace_back(plugin->name());
  EXPECT_EQ(names, (std::vector<std::string>{"single-instance", "keyring", "opener", "updater",
                                             "deep-link"}));
  ASSERT_TRUE(builder.invokeHandler());
  ASSERT_TRUE(builder.setupHook());
}

// The modules are only named here; none of them is asked about a window.
class NoWindows final : public shell::modules::WindowHost {
 public:
  GtkWindow* window(std::string_view) override { return nullptr; }
  WebKitWebView* webView(std::string_view) override { return nullptr; }
  const config::WindowSettings* windowSettings(std::string_view) const override { return nullptr; }
  void setMenuBar(std::string_view, GtkWidget*) override {}
  bool developerExtras() const override { return false; }
};

TEST(Registration, EveryGrantedModuleHasAPlugin) {
  std::set<std::string> registered = {"event"};  // the call pipeline keeps the page's listeners
  const shell::ApplicationBuilder builder = assembleApplication();
  for (const auto& plugin : builder.plugins()) registered.emplace(plugin->name());
  NoWindows windows;
  for (const auto& module : shell::modules::makeBuiltInModules(windows))
    registered.emplace(module->name());
  for (const auto& [command, grants] : config::buildPermissionSet().allowedCommands) {
    const std::string module = command.substr(7, command.find('|') - 7);  // after "plugin:"
    EXPECT_TRUE(registered.count(module)) << command << " is granted, but no plugin " << module;
  }
}

}  // namespace
}  // namespace rivo
