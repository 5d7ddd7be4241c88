// dispatch_app_command: which names it takes and how it reads the arguments of save_download.
#include "rivo/commands/dispatch_app_command.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

#include "temp_folder.h"

namespace rivo::commands {
namespace {

using shell::Json;

// A do-nothing handle for the dispatch tests. Tasks run at once on the calling thread and messages
// are dropped. The process exit goes through _exit, so no destructors or atexit handlers run on
// that path.
class NullAppHandle : public shell::AppHandle {
 public:
  const config::GeneratedContext& context() const override { return context_; }
  void runOnMainThread(std::function<void()> task) override { task(); }
  void emit(std::string_view, const Json&) override {}
  void sendChannelMessage(std::uint32_t, const Json&) override {}
  void revealMainWindow() override {}
  [[noreturn]] void exit(int code) override { ::_exit(code); }

 private:
  config::GeneratedContext context_;
};

// Gives each test its own home folder, so a path answered by the command can be predicted exactly
// and a stray write can be seen.
class DispatchAppCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    // The Downloads folder comes from user-dirs.dirs below a private configuration home.
    std::filesystem::create_directories(home.path() / "config");
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // command reads it. C++ leaves $HOME as it stands; the reader of the file has to expand it,
    // which the first test confirms.
    std::ofstream(home.path() / "config" / "user-dirs.dirs")
        << "XDG_DOWNLOAD_DIR=\"$HOME/Heruntergeladen\"\n";
    ::setenv("HOME", home.path().c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home.path() / "config").c_str(), 1);
  }

  testing::TempFolder home;
  NullAppHandle app;
};

TEST_F(DispatchAppCommand, SavesIntoTheDownloadsFolderAndAnswersThePath) {
  // The additional key "x" shows that unknown arguments are ignored rather than refused.
  auto result = dispatch_app_command(app, "save_download",
                                     {{"fileName", "kontakte.csv"}, {"contents", "a;b"}, {"x", 1}});
  // Two layers are checked: the outer optional says whether the name was handled, the inner result
  // whether the command succeeded.
  ASSERT_TRUE(result.has_value());
  ASSERT_TRUE(*result) << result->error();
  EXPECT_EQ(result->value(), Json((home.path() / "Heruntergeladen" / "kontakte.csv").string()));
}

TEST_F(DispatchAppCommand, OnlyTheExactNameIsHandled) {
  // Near misses: another case, a trailing space, a plugin prefix and the empty name. The arguments
  // are valid, so only the name can be the reason for an empty answer.
  for (const char* name : {"Save_download", "save_download ", "plugin:save_download", "", "x"}) {
    EXPECT_FALSE(
        dispatch_app_command(app, name, {{"fileName", "a"}, {"contents", "b"}}).has_value())
        << name;
  }
  // SetUp does not create this folder, so its absence shows that no save was started.
  EXPECT_FALSE(std::filesystem::exists(home.path() / "Heruntergeladen"));
}

TEST_F(DispatchAppCommand, ArgumentErrorsTouchNoFile) {
  // The empty object lacks both keys but expects the error for fileName, which fixes the order in
  // which the arguments are read.
  const struct {
    Json args;
    const char* error;
  } cases[] = {
      {Json::object(),
       "invalid args `fileName` for command `save_download`: command save_download missing "
       "required key fileName"},
      {{{"fileName", "a.csv"}},
       "invalid args `contents` for command `save_download`: command save_download missing "
       "required key contents"},
      {{{"fileName", 7}, {"contents", "x"}},
       "invalid args `fileName` for command `save_download`: invalid type: integer `7`, expected a "
       "string"},
      {{{"fileName", "a.csv"}, {"contents", {1, 2}}},
       "invalid args `contents` for command `save_download`: invalid type: sequence, expected a "
       "string"},
  };
  for (const auto& c : cases) {
    auto result = dispatch_app_command(app, "save_download", c.args);
    // A bad argument still counts as handled: the optional is filled and the error sits inside it.
    ASSERT_TRUE(result.has_value());
    ASSERT_FALSE(*result);
    EXPECT_EQ(result->error(), c.error);
  }
  EXPECT_FALSE(std::filesystem::exists(home.path() / "Heruntergeladen"));
}

}  // namespace
}  // namespace rivo::commands
