/*
 * Checks the hand-over at two levels: on_second_instance called directly with a fake handle, and
 * the full path from a second guard to the first copy's deep-link plugin. The fake records events
 * and reveals, and its queued main-thread tasks run only when the test drains them.
 */
#include "rivo/second_instance/on_second_instance.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <future>

#include "rivo/plugins/deep_link/deep_link_plugin.h"
#include "rivo/plugins/single_instance/single_instance_plugin.h"
#include "rivo/plugins/testing/fake_app_handle.h"

namespace rivo {
namespace {

using plugins::deep_link::DeepLinkPlugin;
using plugins::testing::FakeAppHandle;

// Registers "belura" as the one scheme the plugin accepts in these tests.
const nlohmann::json kSettings = {{"desktop", {{"schemes", {"belura"}}}}};

TEST(OnSecondInstance, ForwardsTheLinkThenRevealsTheWindow) {
  FakeAppHandle app;
  // The plugin is given a command line without a link, so any link seen later comes from the
  // hand-over.
  DeepLinkPlugin deepLinks({std::vector<std::string>{"rivo"}});
  ASSERT_TRUE(deepLinks.initialize(app, kSettings));

  on_second_instance(app, {"/usr/bin/rivo", "belura://invite?token=abc%20d"}, "/home/u");
  EXPECT_EQ(app.reveals(), 1);
  ASSERT_EQ(app.events().size(), 1u);
  EXPECT_EQ(app.events()[0].event, "deep-link://new-url");
  // The link arrives with its %20 still encoded, as it was typed.
  EXPECT_EQ(app.events()[0].payload, shell::Json::array({"belura://invite?token=abc%20d"}));
  EXPECT_EQ(deepLinks.current(), shell::Json::array({"belura://invite?token=abc%20d"}));

  // Two arguments, or another scheme: the window comes back, the link stays as it was.
  on_second_instance(app, {"/usr/bin/rivo", "belura://invite?token=x", "more"}, "/");
  on_second_instance(app, {"/usr/bin/rivo", "https://example.com/"}, "/");
  // One reveal from the first call and two from the calls whose arguments were not taken as a
  // link.
  EXPECT_EQ(app.reveals(), 3);
  EXPECT_EQ(app.events().size(), 1u);
  EXPECT_EQ(deepLinks.current(), shell::Json::array({"belura://invite?token=abc%20d"}));
  deepLinks.onExit(app);
}

// With no plugin registered on the handle, forwarding has no effect and must not stop the reveal.
TEST(OnSecondInstance, WithoutDeepLinkPluginOnlyRevealsTheWindow) {
  FakeAppHandle app;
  on_second_instance(app, {"/usr/bin/rivo", "belura://invite?token=x"}, "/");
  EXPECT_EQ(app.reveals(), 1);
  EXPECT_TRUE(app.events().empty());
}

// The whole road inside one process: a second guard hands over, the first copy's main thread runs
// on_second_instance, and the link reaches the page's listeners and get_current.
TEST(OnSecondInstance, HandOverThroughTheGuardReachesTheDeepLinkPlugin) {
  namespace fs = std::filesystem;
  // mkdtemp fills in the X's in place, so the string holds the real path afterwards. The private
  // runtime folder is set before either guard starts.
  std::string runtime = (fs::temp_directory_path() / "rivo-osi-test-XXXXXX").string();
  ASSERT_NE(::mkdtemp(runtime.data()), nullptr);
  ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);

  FakeAppHandle first;
  plugins::single_instance::SingleInstancePlugin guard(on_second_instance,
                                                       {std::vector<std::string>{"rivo"}, "/", ""});
  ASSERT_TRUE(guard.initialize(first, nullptr));
  DeepLinkPlugin deepLinks({std::vector<std::string>{"rivo"}});
  ASSERT_TRUE(deepLinks.initialize(first, kSettings));

  FakeAppHandle second;
  // This guard hands over instead of receiving, so it needs no callback.
  plugins::single_instance::SingleInstancePlugin secondGuard(
      nullptr, {std::vector<std::string>{"rivo", "belura://invite?token=a%7Cb"}, "/tmp", ""});
  // The second start waits for the first copy's main thread, played here by this thread.
  auto secondStart = std::async(std::launch::async, [&] {
    // The fake handle turns the exit request into an exception, so the second start can end
    // without ending the test process.
    EXPECT_THROW((void)secondGuard.initialize(second, nullptr), plugins::testing::ExitRequested);
  });
  // The order matters: wait for the queued task, run it, and only then join the second start.
  // Joining first would block, because that start waits for the task to run.
  ASSERT_TRUE(first.waitForMainThreadTask());
  EXPECT_EQ(first.drainMainThread(), 1u);
  secondStart.get();
  EXPECT_EQ(first.reveals(), 1);
  // Asks through the plugin's command, as a page would, rather than reading its state directly.
  auto current = deepLinks.invoke(first, "get_current", shell::Json::object());
  ASSERT_TRUE(current && current->ok());
  EXPECT_EQ(current->value(), shell::Json::array({"belura://invite?token=a%7Cb"}));
  ASSERT_EQ(first.events().size(), 1u);

  // Guard and plugin are shut down before the runtime folder is removed.
  guard.onExit(first);
  deepLinks.onExit(first);
  ::unsetenv("XDG_RUNTIME_DIR");
  fs::remove_all(runtime);
}

}  // namespace
}  // namespace rivo
