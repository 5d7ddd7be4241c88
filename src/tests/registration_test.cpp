// What the executable is made of: the application's plugins in their order, its command handler
// and its setup hook. A plugin left out of the build does not link; one left out of the
// registration fails here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

}  // namespace
}  // namespace rivo
