/*
 * Runs a table of names through `splitPluginCommand`, covering a missing bar, extra bars, an empty
 * plugin name and a prefix in the wrong case.
 */
#include "command_name.h"

#include <gtest/gtest.h>

namespace rivo::shell::ipc {

TEST(SplitPluginCommand, SplitsAtTheFirstBarAfterThePrefix) {
  struct Case {
    std::string_view name;
    bool plugin;
    std::string_view pluginName;
    std::string_view command;
  };
  const Case cases[] = {
      {"plugin:keyring|get_password", true, "keyring", "get_password"},
      {"plugin:__SHELL_CHANNEL__|fetch", true, "__SHELL_CHANNEL__", "fetch"},
      {"plugin:opener", true, "opener", ""},
      {"plugin:a|b|c", true, "a", "b"},
      {"plugin:|x", true, "", "x"},
      {"save_download", false, "", ""},
      {"Plugin:x|y", false, "", ""},
      {"", false, "", ""},
  };
  for (const auto& c : cases) {
    const auto split = splitPluginCommand(c.name);
    ASSERT_EQ(split.has_value(), c.plugin) << c.name;
    // Names without the prefix have nothing more to compare, and reading `split` when it is empty
    // would be undefined.
    if (!split) continue;
    EXPECT_EQ(split->plugin, c.pluginName) << c.name;
    EXPECT_EQ(split->command, c.command) << c.name;
  }
}

}  // namespace rivo::shell::ipc
