// The desktop URL opener against GIO's real handler lookup, with a recording handler installed in
// a private data home: URLs reach the handler as one argument, unchanged, and revealing an item
// without a file manager service opens its folder.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "rivo/platform/url_opener.h"

namespace rivo::platform {
namespace {

namespace fs = std::filesystem;

class DesktopUrlOpenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "rivo-opener-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    const auto apps = root_ / "data" / "applications";
    fs::create_directories(apps);
    fs::create_directories(root_ / "config");
    record_ = root_ / "opened.txt";

    const auto handler = root_ / "record.sh";
    std::ofstream(handler) << "#!/bin/sh\nprintf '%s\\n' \"$#:$1\" >> '" << record_.string()
                           << "'\n";
    ::chmod(handler.c_str(), 0755);
    std::ofstream(apps / "rivo-recorder.desktop")
        << "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" << handler.string()
        << " %u\nMimeType=x-scheme-handler/https;x-scheme-handler/mailto;inode/directory;\n";
    std::ofstream(root_ / "config" / "mimeapps.list")
        << "[Default Applications]\nx-scheme-handler/https=rivo-recorder.desktop\n"
        << "x-scheme-handler/mailto=rivo-recorder.desktop\ninode/directory=rivo-recorder.desktop\n";

    // Only our handler exists, and there is no session bus (so no file manager service).
    ::setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
    ::setenv("XDG_DATA_DIRS", (root_ / "data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    ::setenv("XDG_CONFIG_DIRS", (root_ / "config").c_str(), 1);
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/rivo-no-bus", 1);
    ::unsetenv("DISPLAY");
  }

  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  // The handler runs detached: wait until it has written `lines` lines. Two handlers started
  // one after the other may finish in either order, so the lines come back sorted.
  std::vector<std::string> recorded(std::size_t lines) {
    std::vector<std::string> out;
    for (int i = 0; i < 300 && out.size() < lines; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      out.clear();
      std::ifstream in(record_);
      for (std::string line; std::getline(in, line);) out.push_back(line);
    }
    std::sort(out.begin(), out.end());
    return out;
  }

  fs::path root_;
  fs::path record_;
  std::unique_ptr<UrlOpener> opener_ = makeDesktopUrlOpener();
};

TEST_F(DesktopUrlOpenerTest, HandsUrlsToTheDefaultHandlerAsOneArgument) {
  const std::string tricky =
      "https://example.com/a b?q='x';$(touch " + (root_ / "pwned").string() + ")";
  ASSERT_TRUE(opener_->openUrl(tricky, std::nullopt));
  ASSERT_TRUE(opener_->openUrl("mailto:vertrieb@example.com", std::nullopt));
  const auto lines = recorded(2);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "1:" + tricky);  // "1:h…" sorts before "1:m…"
  EXPECT_EQ(lines[1], "1:mailto:vertrieb@example.com");
  EXPECT_FALSE(fs::exists(root_ / "pwned"));
}

TEST_F(DesktopUrlOpenerTest, ASchemeWithoutHandlerIsAnError) {
  auto result = opener_->openUrl("tel:+4930123", std::nullopt);
  EXPECT_FALSE(result);
}

TEST_F(DesktopUrlOpenerTest, RevealWithoutFileManagerOpensTheFolder) {
  const auto item = root_ / "Downloads" / "leads.csv";
  fs::create_directories(item.parent_path());
  std::ofstream(item) << "x";
  ASSERT_TRUE(opener_->revealItems({item.string()}));
  const auto lines = recorded(1);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "1:" + (root_ / "Downloads").string());  // GIO hands local files as paths

  auto relative = opener_->revealItems({"Downloads/leads.csv"});
  ASSERT_FALSE(relative);
  EXPECT_EQ(relative.error(), "path is not absolute: Downloads/leads.csv");
}

}  // namespace
}  // namespace rivo::platform
