#include "rivo/plugins/single_instance/single_instance_plugin.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "rivo/plugins/testing/fake_app_handle.h"

namespace rivo::plugins::single_instance {
namespace {

namespace fs = std::filesystem;
using testing::ExitRequested;
using testing::FakeAppHandle;

TEST(SingleInstancePlugin, SecondStartExitsZeroAndTheFirstRunsTheCallbackOnItsMainThread) {
  std::string pattern = (fs::temp_directory_path() / "rivo-sip-test-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  ::setenv("XDG_RUNTIME_DIR", pattern.c_str(), 1);

  std::vector<std::pair<std::vector<std::string>, std::string>> calls;
  FakeAppHandle firstApp;
  SingleInstancePlugin first([&](shell::AppHandle&, const std::vector<std::string>& args,
                                 const std::string& cwd) { calls.emplace_back(args, cwd); },
                             {std::vector<std::string>{"rivo"}, "/first"});
  ASSERT_TRUE(first.initialize(firstApp, nullptr));
  EXPECT_EQ(first.name(), "single-instance");
  EXPECT_EQ(first.role(), GuardRole::Primary);

  FakeAppHandle secondApp;
  SingleInstancePlugin second(nullptr, {std::vector<std::string>{"rivo", "a|b"}, "/second"});
  try {
    (void)second.initialize(secondApp, nullptr);
    ADD_FAILURE() << "the second copy did not exit";
  } catch (const ExitRequested& exit) {
    EXPECT_EQ(exit.code, 0);
  }

  EXPECT_TRUE(calls.empty()) << "the callback must wait for the main thread";
  EXPECT_EQ(firstApp.drainMainThread(), 1u);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].first, (std::vector<std::string>{"rivo", "a|b"}));
  EXPECT_EQ(calls[0].second, "/second");
  EXPECT_FALSE(first.invoke(firstApp, "anything", shell::Json::object()));

  first.onExit(firstApp);
  FakeAppHandle thirdApp;
  SingleInstancePlugin third(nullptr, {std::vector<std::string>{"rivo"}, "/third"});
  ASSERT_TRUE(third.initialize(thirdApp, nullptr));
  EXPECT_EQ(third.role(), GuardRole::Primary);
  third.onExit(thirdApp);

  ::unsetenv("XDG_RUNTIME_DIR");
  std::error_code ignored;
  fs::remove_all(pattern, ignored);
}

}  // namespace
}  // namespace rivo::plugins::single_instance
