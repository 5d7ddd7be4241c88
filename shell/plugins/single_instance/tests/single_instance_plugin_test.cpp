/*
 * Runs several plugins in one process, each with its own fake app handle, to test when and whether
 * a second start is answered. This works because each InstanceGuard opens the lock file anew, and
 * flock() conflicts between separate opens even within one process. The second start runs on
 * another thread, while the test thread acts as the first copy's main thread and decides when
 * queued tasks run.
 */
#include "rivo/plugins/single_instance/single_instance_plugin.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <future>

#include "rivo/plugins/testing/fake_app_handle.h"

namespace rivo::plugins::single_instance {
namespace {

namespace fs = std::filesystem;
using testing::ExitRequested;
using testing::FakeAppHandle;

class SingleInstancePluginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "rivo-sip-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    runtime_ = pattern;
    ::setenv("XDG_RUNTIME_DIR", pattern.c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("XDG_RUNTIME_DIR");
    std::error_code ignored;
    fs::remove_all(runtime_, ignored);
  }

  // A second start on its own thread: its exit code, or -1 when it ran on by itself.
  static std::future<int> startSecond(SingleInstancePlugin& plugin, FakeAppHandle& app) {
    // Holds references to `plugin` and `app`, so both must outlive the task. The future's
    // destructor waits for it, so declaring the future after them is enough.
    return std::async(std::launch::async, [&] {
      try {
        (void)plugin.initialize(app, nullptr);
        return -1;
      } catch (const ExitRequested& exit) {
        // The fake handle's exit() throws instead of ending the process, which makes a completed
        // hand-over visible as exit code 0.
        return exit.code;
      }
    });
  }

  fs::path runtime_;
};

TEST_F(SingleInstancePluginTest, TheSecondStartIsAnsweredOnlyAfterTheCallbackRanOnTheMainThread) {
  std::vector<std::pair<std::vector<std::string>, std::string>> calls;
  std::string tokenDuringCallback;
  FakeAppHandle firstApp;
  firstApp.setArguments({"rivo"});
  SingleInstancePlugin first(
      [&](shell::AppHandle&, const std::vector<std::string>& args, const std::string& cwd) {
        calls.emplace_back(args, cwd);
        tokenDuringCallback = firstApp.activationToken();
      },
      {std::nullopt, "/first", ""});
  ASSERT_TRUE(first.initialize(firstApp, nullptr));
  EXPECT_EQ(first.name(), "single-instance");
  EXPECT_EQ(first.role(), GuardRole::Primary);

  FakeAppHandle secondApp;
  secondApp.setArguments({"rivo", "a|b"});
  SingleInstancePlugin second(nullptr, {std::nullopt, "/second", "launcher-1_TIME99"});
  auto secondStart = startSecond(second, secondApp);

  ASSERT_TRUE(firstApp.waitForMainThreadTask());
  EXPECT_TRUE(calls.empty()) << "the callback must wait for the main thread";
  // Still pending after 200 ms: the listener thread is waiting inside the handler, so no
  // acknowledgement has gone out.
  EXPECT_EQ(secondStart.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout)
      << "the second start was answered before its callback ran";
  // Runs the queued callback on this thread, which then lets the handler return true.
  EXPECT_EQ(firstApp.drainMainThread(), 1u);
  EXPECT_EQ(secondStart.get(), 0);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].first, (std::vector<std::string>{"rivo", "a|b"}));
  EXPECT_EQ(calls[0].second, "/second");
  EXPECT_EQ(tokenDuringCallback, "launcher-1_TIME99");
  EXPECT_FALSE(first.invoke(firstApp, "anything", shell::Json::object()));

  first.onExit(firstApp);
  FakeAppHandle thirdApp;
  SingleInstancePlugin third(nullptr, {std::vector<std::string>{"rivo"}, "/third", ""});
  ASSERT_TRUE(third.initialize(thirdApp, nullptr));
  // The first plugin object still exists here, so this role shows that onExit() itself gave up the
  // lock.
  EXPECT_EQ(third.role(), GuardRole::Primary);
  third.onExit(thirdApp);
}

TEST_F(SingleInstancePluginTest, AFirstCopyThatEndsWithAHandOverQueuedLeavesTheSecondOnItsOwn) {
  FakeAppHandle firstApp;
  SingleInstancePlugin first(nullptr, {std::vector<std::string>{"rivo"}, "/first", ""});
  ASSERT_TRUE(first.initialize(firstApp, nullptr));

  FakeAppHandle secondApp;
  SingleInstancePlugin second(nullptr, {std::vector<std::string>{"rivo"}, "/second", ""});
  auto secondStart = startSecond(second, secondApp);
  ASSERT_TRUE(firstApp.waitForMainThreadTask());
  first.onExit(firstApp);  // the main thread ends without running the hand-over
  // onExit() makes the waiting handler return false; the connection closes without an
  // acknowledgement and the second start runs on by itself.
  EXPECT_EQ(secondStart.get(), -1);
  EXPECT_EQ(second.role(), GuardRole::Independent);
  second.onExit(secondApp);
}

}  // namespace
}  // namespace rivo::plugins::single_instance
