// The updater against a loopback HTTPS server (openssl s_server) with a CA and minisign keys made
// for the test run.
#include "rivo/plugins/updater/updater_plugin.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "rivo/plugins/testing/child_process.h"
#include "rivo/plugins/testing/fake_app_handle.h"

namespace rivo::plugins::updater {
namespace {

namespace fs = std::filesystem;
using testing::ChildProcess;
using testing::ExitRequested;
using testing::FakeAppHandle;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void writeFile(const fs::path& path, const std::string& text) {
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // minisign or the server reads it.
  std::ofstream(path, std::ios::binary) << text;
}

// For paths put into shell commands: single quotes keep spaces and special characters literal. The
// path itself must not contain a single quote.
std::string quote(const fs::path& path) {
  return "'" + path.string() + "'";
}

// Binds to port 0, which lets the kernel choose a free port, and reads the choice back with
// getsockname. The port is free again on return, so another process can take it before the caller
// does.
int freePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

// Tells whether something accepts connections on the loopback port; the connection is closed again
// at once, with no TLS handshake.
bool canConnect(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return ok;
}

enum class Tamper { None, FileByte, SignatureByte, TrustedComment };

// What publish() is to put on the server. The defaults make a release the plugin accepts, newer
// than the app's 1.0.0, so a test names only what it changes. The designated initializers must
// follow the order of these fields.
struct ReleaseSpec {
  std::string name;
  std::string manifestVersion = "1.1.0";
  // Goes into the signature's trusted comment. Set apart from manifestVersion, it gives a sound
  // signature that was made for another release.
  std::string signedVersion = "1.1.0";
  // The name of the key file to sign with, without ".key". The plugin under test is given the
  // public half of "good".
  std::string key = "good";
  // Signs with "-l", the older minisign format, which the updater has to accept as well.
  bool legacy = false;
  Tamper tamper = Tamper::None;
  std::string platform = std::string(thisPlatform());
  std::optional<std::string> installerUrl = std::nullopt;  // instead of the published installer
};

class UpdaterTest : public ::testing::Test {
 protected:
  // Runs once for all the tests of the class, which share the directory, the keys and the server.
  // Each test publishes under names of its own to keep clear of the others.
  static void SetUpTestSuite() {
    std::string pattern = (fs::temp_directory_path() / "rivo-updater-test-XXXXXX").string();
    // mkdtemp writes the chosen name over the X characters, so it needs a string it can change,
    // and dir_ is set from it afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    // Has to come before the server starts, which reads its certificate and key from this
    // directory.
    ASSERT_EQ(std::system(("bash " + quote(RIVO_UPDATER_FIXTURE) + " " + quote(dir_)).c_str()), 0);
    // Another test process may take the same free port first; then our server ends and we retry.
    bool up = false;
    for (int attempt = 0; attempt < 5 && !up; ++attempt) {
      port_ = freePort();
      // With -WWW the server hands out files relative to its working directory, hence the www
      // folder as the last argument.
      server_ = std::make_unique<ChildProcess>(
          std::vector<std::string>{
              "/usr/bin/openssl", "s_server", "-quiet", "-WWW", "-http_server_binmode", "-accept",
              "127.0.0.1:" + std::to_string(port_), "-cert", (dir_ / "server.pem").string(), "-key",
              (dir_ / "server.key").string()},
          std::map<std::string, std::optional<std::string>>{}, (dir_ / "www").string());
      // Polls for about five seconds per attempt, 500 times 10 ms, and up to five attempts are
      // made, each with a new port.
      for (int i = 0; i < 500 && !up; ++i) {
        if (server_->wait(std::chrono::milliseconds(0))) break;  // it ended: port taken
        up = canConnect(port_);
        if (!up) ::usleep(10'000);
      }
    }
    ASSERT_TRUE(up) << "the test HTTPS server did not start";
  }
  static void TearDownTestSuite() {
    // The server goes first, since it works inside the directory that is removed next.
    server_.reset();
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  static std::string base() { return "https://127.0.0.1:" + std::to_string(port_); }
  static fs::path marker(const std::string& name) { return dir_ / "markers" / name; }

  // Publishes a release under /<name>/ and returns its manifest address.
  static std::string publish(const ReleaseSpec& spec) {
    // The order of steps matters: the installer is written, signed, and only then tampered with,
    // so the signature belongs to the original bytes. The manifest comes last because it carries
    // the final signature text.
    const fs::path folder = dir_ / "www" / spec.name;
    fs::create_directories(folder);
    const fs::path installer = folder / "installer";
    // The stub writes its arguments to the marker file. A marker therefore shows that the
    // installer ran, and its content shows what it was given.
    writeFile(installer,
              "#!/bin/sh\n# stub installer\necho \"$@\" > " + quote(marker(spec.name)) + "\n");
    // With the defaults the trusted comment becomes 'rivo 1.1.0 version:1.1.0', whose last word is
    // the one the updater looks for.
    const std::string sign = "minisign -S -q " + std::string(spec.legacy ? "-l " : "") + "-s " +
                             quote(dir_ / (spec.key + ".key")) + " -m " + quote(installer) +
                             " -x " + quote(folder / "installer.minisig") + " -t 'rivo " +
                             spec.signedVersion + " version:" + spec.signedVersion + "'";
    // An EXPECT, because the ASSERT macros return without a value and cannot be used in a function
    // that returns a string.
    EXPECT_EQ(std::system(sign.c_str()), 0);
    std::string signature = readFile(folder / "installer.minisig");
    std::string file = readFile(installer);
    switch (spec.tamper) {
      case Tamper::None:
        break;
      case Tamper::FileByte:
        // Byte 12 is the "s" of "# stub installer": the first line takes bytes 0 to 9 with its
        // line break, then come "#" and a space. The flipped bit makes it an "r" inside a shell
        // comment, so the script would still run and leave a marker if it were started by mistake.
        file[12] = static_cast<char>(file[12] ^ 0x01);
        writeFile(installer, file);
        break;
      case Tamper::SignatureByte: {
        // A character inside the signature bytes of the second line.
        const std::size_t at = signature.find('\n') + 40;
        // The replacement always differs from the old character and is still valid Base64, so the
        // signature can be parsed and fails only when it is checked. The position lies in byte 29
        // of the decoded line, past the 2 bytes of algorithm and 8 of key id.
        signature[at] = signature[at] == 'A' ? 'B' : 'A';
        break;
      }
      case Tamper::TrustedComment: {
        // "version:" has 8 characters, so this is where the version begins. Replacing 1.2.0 by
        // 1.1.0 makes the comment name the offered version, and only the signature over the
        // comment can tell.
        const std::size_t at = signature.find("version:") + 8;
        signature.replace(at, spec.signedVersion.size(), spec.manifestVersion);
        break;
      }
    }
    const nlohmann::json manifest = {
        {"version", spec.manifestVersion},
        {"notes", "Neue Funktionen"},
        {"pub_date", "2026-12-01T10:00:00Z"},
        {"platforms",
         {{spec.platform,
           {{"url", spec.installerUrl.value_or(base() + "/" + spec.name + "/installer")},
            {"signature", signature}}}}}};
    writeFile(folder / "latest.json", manifest.dump());
    return base() + "/" + spec.name + "/latest.json";
  }

  // Gives a plugin ready for use, with the test's own CA, key and installer folder. The signed
  // version is required here, which the cases with a foreign version depend on.
  std::unique_ptr<UpdaterPlugin> plugin(const std::string& endpoint) {
    UpdaterOptions options;
    options.caFile = (dir_ / "ca.pem").string();
    options.installBaseDir = installs();
    auto updater = std::make_unique<UpdaterPlugin>(options);
    const nlohmann::json settings = {{"endpoints", {endpoint}},
                                     {"pubkey", readFile(dir_ / "good.pub.b64")},
                                     {"requireSignedVersion", true}};
    auto status = updater->initialize(app_, settings);
    EXPECT_TRUE(status) << status.error();
    return updater;
  }

  // Unwraps the optional, which is empty only for a command the plugin does not know; the result
  // inside may still be an error.
  shell::CommandResult check(UpdaterPlugin& updater) {
    auto result = updater.invoke(app_, "check", shell::Json::object());
    EXPECT_TRUE(result.has_value());
    return std::move(*result);
  }

  // The installer runs detached, so its marker can only be waited for. The size is tested too,
  // because the shell creates the file before echo has written to it.
  static bool waitForFile(const fs::path& path, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      if (fs::exists(path) && fs::file_size(path) > 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  // Where this test's plugins keep installers.
  static fs::path installs() {
    // The folder is named after the running test, so installedCopies() does not count what other
    // tests have left.
    const fs::path path =
        dir_ / "installs" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(path);
    return path;
  }

  // Counts the private folders, one for each download that is still kept.
  static std::size_t installedCopies() {
    std::size_t count = 0;
    for (const auto& entry : fs::directory_iterator(installs())) {
      (void)entry;
      ++count;
    }
    return count;
  }

  // Each test gets a new handle, so its messages, closed channels and resources start out empty,
  // while the static members last for the whole suite.
  FakeAppHandle app_;
  static fs::path dir_;
  static int port_;
  static std::unique_ptr<ChildProcess> server_;
};

fs::path UpdaterTest::dir_;
int UpdaterTest::port_ = 0;
std::unique_ptr<ChildProcess> UpdaterTest::server_;

TEST_F(UpdaterTest, NewerSignedReleaseIsInstalledAndTheProcessExitsZero) {
  // Takes both signature formats through the whole way. Both rounds use the same app_, so the
  // checks after the loop see two downloads.
  for (const bool legacy : {false, true}) {
    const std::string name = legacy ? "newer-legacy" : "newer";
    auto updater = plugin(publish({.name = name, .legacy = legacy}));
    auto found = check(*updater);
    ASSERT_TRUE(found) << found.error();
    const auto& record = found.value();
    EXPECT_EQ(record["currentVersion"], "1.0.0");
    EXPECT_EQ(record["version"], "1.1.0");
    EXPECT_EQ(record["date"], "2026-12-01T10:00:00Z");
    EXPECT_EQ(record["body"], "Neue Funktionen");
    EXPECT_EQ(record["rawJson"]["platforms"][std::string(thisPlatform())]["url"],
              base() + "/" + name + "/installer");

    const shell::Json args = {{"onEvent", "__CHANNEL__:77"}, {"rid", record["rid"]}};
    // The fake handle throws in exit() instead of ending the test process, which lets the test see
    // the exit code and carry on.
    try {
      (void)updater->invoke(app_, "download_and_install", args);
      ADD_FAILURE() << "the process did not end";
    } catch (const ExitRequested& exit) {
      EXPECT_EQ(exit.code, 0);
    }
    ASSERT_TRUE(waitForFile(marker(name), std::chrono::seconds(10))) << name;
    EXPECT_NE(readFile(marker(name)).find("--relaunch"), std::string::npos);
  }

  // Each verified installer sits alone in a directory only we can enter.
  ASSERT_EQ(installedCopies(), 2u);
  // The plugins are gone by now, but the resource table in app_ still holds both updates and with
  // them their folders.
  for (const auto& entry : fs::directory_iterator(installs())) {
    EXPECT_EQ(fs::status(entry.path()).permissions(), fs::perms::owner_all) << entry.path();
    EXPECT_TRUE(fs::exists(entry.path() / "rivo-1.1.0-installer")) << entry.path();
  }

  const auto messages = app_.channelMessages();
  ASSERT_GE(messages.size(), 3u);
  EXPECT_EQ(messages.front().channelId, 77u);
  EXPECT_EQ(messages.front().message["event"], "Started");
  EXPECT_TRUE(messages.front().message["data"].contains("contentLength"));
  std::size_t received = 0;
  std::size_t i = 1;
  // Walks through the first download only: the loop stops at the first message that is not
  // "Progress", which has to be its "Finished".
  for (; messages[i].message["event"] == "Progress"; ++i) {
    received += messages[i].message["data"]["chunkLength"].get<std::size_t>();
  }
  // The chunk lengths must add up to the whole file, since a page may compute its progress from
  // them.
  EXPECT_EQ(received, fs::file_size(dir_ / "www" / "newer" / "installer"));
  EXPECT_EQ(messages[i].message, (shell::Json{{"event", "Finished"}}));
  // Each of the two downloads ends its channel once it has finished.
  EXPECT_EQ(app_.closedChannels(), (std::vector<std::uint32_t>{77u, 77u}));
}

TEST_F(UpdaterTest, DownloadKeepsTheVerifiedInstallerUntilInstallStartsIt) {
  auto updater = plugin(publish({.name = "in-steps"}));
  EXPECT_EQ(updater->threadOf("download"), shell::CommandThread::Blocking);
  EXPECT_EQ(updater->threadOf("download_and_install"), shell::CommandThread::Blocking);
  auto found = check(*updater);
  ASSERT_TRUE(found) << found.error();
  // The id is all that ties the three commands together, so the same value goes to download,
  // install and close.
  const shell::Json rid = found.value()["rid"];
  auto downloaded = updater->invoke(app_, "download", {{"onEvent", "__CHANNEL__:9"}, {"rid", rid}});
  ASSERT_TRUE(downloaded && *downloaded) << downloaded->error();
  // Streamed into a file of its own private folder; nothing has been started yet.
  ASSERT_EQ(installedCopies(), 1u);
  // Takes the first entry, which is the only one, as the count above has just made sure.
  const fs::path folder = fs::directory_iterator(installs())->path();
  EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all);
  EXPECT_EQ(readFile(folder / "rivo-1.1.0-installer"),
            readFile(dir_ / "www" / "in-steps" / "installer"));
  // The marker would be there if download alone had started the installer.
  EXPECT_FALSE(fs::exists(marker("in-steps")));
  EXPECT_EQ(app_.closedChannels(), (std::vector<std::uint32_t>{9u}));
  try {
    (void)updater->invoke(app_, "install", {{"rid", rid}});
    ADD_FAILURE() << "the process did not end";
  } catch (const ExitRequested& exit) {
    EXPECT_EQ(exit.code, 0);
  }
  EXPECT_TRUE(waitForFile(marker("in-steps"), std::chrono::seconds(10)));
  // Closing the update removes its installer.
  EXPECT_TRUE(app_.resources().close(rid.get<shell::ResourceId>()));
  // Close drops the last reference: the one held by install went when the exception left it. The
  // update's destructor then removes the folder.
  EXPECT_EQ(installedCopies(), 0u);
}

TEST_F(UpdaterTest, SameOrOlderVersionIsNoUpdate) {
  // The app is at 1.0.0. The last case is older as well, because a pre-release such as 1.0.0-rc.1
  // sorts before the release it leads up to.
  for (const std::string version : {"1.0.0", "0.9.9", "1.0.0-rc.1"}) {
    auto updater = plugin(
        publish({.name = "v" + version, .manifestVersion = version, .signedVersion = version}));
    auto result = check(*updater);
    ASSERT_TRUE(result) << result.error();
    // No update is a successful answer with null, which a page can tell apart from a failed check.
    EXPECT_TRUE(result.value().is_null()) << version;
  }
}

TEST_F(UpdaterTest, ANewerReleaseForAnotherPlatformIsNoUpdate) {
  // The version is the default 1.1.0 and thus newer, so only the missing entry for this platform
  // can be the reason for the null.
  auto updater = plugin(publish({.name = "other-platform", .platform = "linux-sparc64"}));
  auto result = check(*updater);
  ASSERT_TRUE(result) << result.error();
  EXPECT_TRUE(result.value().is_null());
}

TEST_F(UpdaterTest, AFailedDownloadEndsThePagesChannel) {
  // Nobody listens on the installer's port.
  const std::string nowhere = "https://127.0.0.1:" + std::to_string(freePort()) + "/installer";
  auto updater = plugin(publish({.name = "unreachable", .installerUrl = nowhere}));
  auto found = check(*updater);
  // The check succeeds because only the installer's address is dead; the manifest comes from the
  // running server.
  ASSERT_TRUE(found && found.value().is_object());
  const shell::Json args = {{"onEvent", "__CHANNEL__:31"}, {"rid", found.value()["rid"]}};
  auto result = updater->invoke(app_, "download_and_install", args);
  ASSERT_TRUE(result && !*result);
  // Only the beginning is compared, as the rest of the text comes from the HTTPS client.
  EXPECT_EQ(result->error().rfind("could not download the update: ", 0), 0u) << result->error();
  EXPECT_EQ(app_.closedChannels(), (std::vector<std::uint32_t>{31u}));
  // The private folder is made before the request is sent, so this shows that a failed transfer
  // takes it away again.
  EXPECT_EQ(installedCopies(), 0u);
}

TEST_F(UpdaterTest, BadReleasesAreRejectedAndNothingIsStarted) {
  struct Case {
    ReleaseSpec spec;
    std::string error;
  };
  // The third and fourth cases belong together. A sound signature for 1.2.0 is refused by the
  // version check, and editing its comment to say 1.1.0 gets past that check only to break the
  // signature over the comment.
  const std::vector<Case> cases = {
      {{.name = "file-byte", .tamper = Tamper::FileByte},
       "the update's signature is not valid: it does not match the file"},
      {{.name = "signature-byte", .tamper = Tamper::SignatureByte},
       "the update's signature is not valid: it does not match the file"},
      {{.name = "other-version", .signedVersion = "1.2.0"},
       "the update's signature was not made for version 1.1.0"},
      {{.name = "comment-edited", .signedVersion = "1.2.0", .tamper = Tamper::TrustedComment},
       "the update's signature is not valid: its trusted comment was changed"},
      {{.name = "wrong-key", .key = "other"},
       "the update's signature is not valid: it was made with another key"},
  };
  for (const auto& c : cases) {
    auto updater = plugin(publish(c.spec));
    auto found = check(*updater);
    // The check still offers each of these releases, because signatures are not looked at before
    // the download.
    ASSERT_TRUE(found && found.value().is_object()) << c.spec.name;
    const shell::Json args = {{"onEvent", "__CHANNEL__:5"}, {"rid", found.value()["rid"]}};
    std::optional<shell::CommandResult> result;
    try {
      result = updater->invoke(app_, "download_and_install", args);
    } catch (const ExitRequested&) {
      ADD_FAILURE() << c.spec.name << ": installed";
      // There is no result to look at after an exit, so the loop goes on with the next case.
      continue;
    }
    ASSERT_TRUE(result.has_value());
    ASSERT_FALSE(*result) << c.spec.name;
    EXPECT_EQ(result->error(), c.error) << c.spec.name;
  }
  // The installer is started only on the way to exit(), which none of the cases reached.
  for (const auto& c : cases) EXPECT_FALSE(fs::exists(marker(c.spec.name))) << c.spec.name;
  EXPECT_EQ(installedCopies(), 0u) << "a rejected installer was written";
}

TEST_F(UpdaterTest, CommandErrorsAreTheUpdatersOwnTexts) {
  auto updater = plugin(publish({.name = "errors"}));
  auto found = check(*updater);
  ASSERT_TRUE(found);
  // Kept as a number so that rid + 100 can stand for an id this app has not given out.
  const std::uint32_t rid = found.value()["rid"];
  struct Case {
    shell::Json args;
    std::string error;
  };
  // The arguments are checked in this order: onEvent present, onEvent well formed, then the rid.
  // The texts name download_and_install although the inner download step reports them.
  const std::vector<Case> cases = {
      {{{"rid", rid}},
       "invalid args `onEvent` for command `download_and_install`: command download_and_install "
       "missing required key onEvent"},
      {{{"onEvent", "channel-5"}, {"rid", rid}},
       "invalid args `onEvent` for command `download_and_install`: not a channel: channel-5"},
      {{{"onEvent", "__CHANNEL__:1"}, {"rid", rid + 100}},
       "no pending update with id " + std::to_string(rid + 100)},
  };
  for (const auto& c : cases) {
    auto result = updater->invoke(app_, "download_and_install", c.args);
    ASSERT_TRUE(result && !*result) << c.args.dump();
    EXPECT_EQ(result->error(), c.error);
  }
  // install takes no channel, so rid is the first thing it can miss. The known rid fails as well,
  // because each download above stopped before it fetched anything.
  const std::vector<std::pair<shell::Json, std::string>> installs = {
      {shell::Json::object(),
       "invalid args `rid` for command `install`: command install missing required key rid"},
      {{{"rid", rid}}, "the update has not been downloaded"},
      {{{"rid", rid + 100}}, "no pending update with id " + std::to_string(rid + 100)},
  };
  for (const auto& [args, error] : installs) {
    auto result = updater->invoke(app_, "install", args);
    ASSERT_TRUE(result && !*result) << args.dump();
    EXPECT_EQ(result->error(), error);
  }

  // With this as the only endpoint there is none to fall back on, so the error of this one fetch
  // is what the page gets.
  const std::string closed = "https://127.0.0.1:" + std::to_string(freePort()) + "/latest.json";
  auto unreachable = plugin(closed);
  auto failed = check(*unreachable);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().rfind("could not fetch the update manifest from " + closed + ": ", 0),
            0u)
      << failed.error();
}

TEST_F(UpdaterTest, UntrustedCertificateIsRefused) {
  UpdaterPlugin updater;  // the system's CAs only
  const nlohmann::json settings = {{"endpoints", {publish({.name = "untrusted"})}},
                                   {"pubkey", readFile(dir_ / "good.pub.b64")}};
  // Setting up does not touch the network, so it succeeds, and the certificate is met for the
  // first time in the check below.
  ASSERT_TRUE(updater.initialize(app_, settings));
  auto result = updater.invoke(app_, "check", shell::Json::object());
  ASSERT_TRUE(result && !*result);
  EXPECT_EQ(result->error().rfind("could not fetch the update manifest", 0), 0u) << result->error();
}

// Needs no server or keys from the fixture, since initialize() only looks at the values it is
// given.
TEST(UpdaterSettings, AreChecked) {
  FakeAppHandle app;
  const std::string key = "RWQf6LRCGA9i53mlYecO4IzT51TGPpvWucNSCh1CBM0QTaLn73Y7GFO3";
  const std::vector<std::pair<nlohmann::json, std::string>> cases = {
      {nlohmann::json::object(),
       "updater settings need \"endpoints\" (a list of HTTPS addresses) and \"pubkey\" (text)"},
      {{{"endpoints", {"http://example.com/latest.json"}}, {"pubkey", key}},
       "updater settings: the endpoint is not HTTPS: http://example.com/latest.json"},
      {{{"endpoints", nlohmann::json::array()}, {"pubkey", key}}, "updater settings: no endpoint"},
      {{{"endpoints", {"https://example.com/latest.json"}}, {"pubkey", "bm90IGEga2V5"}},
       "updater settings: invalid public key: not a minisign public key"},
  };
  // Each case passes the checks that come before the one it is meant for; the last has a good
  // endpoint, so that the key is reached at all.
  for (const auto& [settings, error] : cases) {
    UpdaterPlugin updater;
    auto status = updater.initialize(app, settings);
    ASSERT_FALSE(status) << settings.dump();
    EXPECT_EQ(status.error(), error);
  }
  // The same key with an HTTPS endpoint is accepted, so the address and endpoint cases above did
  // not fail because of the key.
  UpdaterPlugin updater;
  EXPECT_TRUE(updater.initialize(
      app, {{"endpoints", {"https://example.com/latest.json"}}, {"pubkey", key}}));
  EXPECT_EQ(updater.name(), "updater");
}

}  // namespace
}  // namespace rivo::plugins::updater
