// Two real processes meet through the guard: the probe program plays both copies.
#include "rivo/plugins/single_instance/instance_guard.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include <nlohmann/json.hpp>

#include "rivo/plugins/testing/child_process.h"

namespace rivo::plugins::single_instance {
namespace {

namespace fs = std::filesystem;
using testing::ChildProcess;

// Gives each test its own runtime directory, so probes from different tests can't meet. A test
// gets its first copy as a real probe from startPrimary(), or imitates one with holdLock() and
// listenOnSocket().
class InstanceGuardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "rivo-si-test-XXXXXX").string();
    // mkdtemp() replaces the X's in the buffer itself, so `pattern` holds the real path
    // afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    runtime_ = pattern;
    // Has to match the directory the probe derives from its identifier, since some tests place a
    // lock, a socket or an unfit directory there in advance.
    privateDir_ = runtime_ / "com.belura.rivo";
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(runtime_, ignored);
  }

  std::unique_ptr<ChildProcess> start(std::vector<std::string> extraArgs = {},
                                      const std::string& cwd = {},
                                      std::optional<std::string> startupId = std::nullopt) {
    std::vector<std::string> argv = {RIVO_SINGLE_INSTANCE_PROBE};
    argv.insert(argv.end(), extraArgs.begin(), extraArgs.end());
    return std::make_unique<ChildProcess>(
        argv,
        std::map<std::string, std::optional<std::string>>{{"XDG_RUNTIME_DIR", runtime_},
                                                          {"DESKTOP_STARTUP_ID", startupId},
                                                          {"XDG_ACTIVATION_TOKEN", std::nullopt}},
        cwd);
  }

  std::unique_ptr<ChildProcess> startPrimary() {
    auto first = start();
    // The probe's line tells that lock and socket are in place; a second copy started before it
    // could win the lock itself.
    EXPECT_EQ(first->readLine(), "PRIMARY");
    return first;
  }

  // Holds the lock file the way a running copy does.
  int holdLock() {
    fs::create_directories(privateDir_);
    ::chmod(privateDir_.c_str(), 0700);
    // The returned descriptor keeps the lock until the test closes it. flock() ties the lock to
    // this open file, so the probe's own open() of the same path meets a conflict.
    const int fd =
        ::open((privateDir_ / "instance.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    return fd;
  }

  // Binds but does not listen, so a connect is refused until someone calls listen(); the caller
  // chooses which process does. Needs the directory made by holdLock().
  int listenOnSocket() {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = (privateDir_ / "instance.sock").string();
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    return fd;
  }

  fs::path runtime_;
  fs::path privateDir_;
};

TEST_F(InstanceGuardTest, SecondCopyHandsOverCwdArgumentsAndTokenIntactAndExitsZero) {
  auto first = startPrimary();
  const fs::path cwd = runtime_ / "Ordner|mit ümläuten";
  fs::create_directories(cwd);
  // The bar, the umlauts, the empty argument and the space would show any joining, splitting or
  // re-encoding on the way.
  const std::vector<std::string> args = {"belura://invite?token=a|b", "Grüße", "", "x y"};

  auto second = start(args, cwd.string(), "launcher-7_TIME4242");
  EXPECT_EQ(second->readLine(), "HANDED_OVER");
  EXPECT_EQ(second->wait(), 0);

  auto line = first->readLine();
  ASSERT_TRUE(line);
  const auto received = nlohmann::json::parse(*line);
  EXPECT_EQ(received["cwd"], cwd.string());
  std::vector<std::string> expected = {RIVO_SINGLE_INSTANCE_PROBE};
  expected.insert(expected.end(), args.begin(), args.end());
  EXPECT_EQ(received["args"].get<std::vector<std::string>>(), expected);
  EXPECT_EQ(received["token"], "launcher-7_TIME4242");
}

TEST_F(InstanceGuardTest, ClosingTheFirstCopyFreesTheLockAndRemovesTheSocket) {
  auto first = startPrimary();
  EXPECT_TRUE(fs::exists(privateDir_ / "instance.sock"));
  // The probe takes the end of its input as the signal to release.
  first->closeStdin();
  EXPECT_EQ(first->readLine(), "RELEASED");
  EXPECT_EQ(first->wait(), 0);
  EXPECT_FALSE(fs::exists(privateDir_ / "instance.sock"));

  // A new Primary shows that the lock is free too, not only that the socket file is gone.
  auto next = start();
  EXPECT_EQ(next->readLine(), "PRIMARY");
}

TEST_F(InstanceGuardTest, LockHeldButNoSocketRunsIndependently) {
  // The held lock sends the probe down the hand-over path, where connect() fails because no socket
  // file exists.
  const int lock = holdLock();
  auto copy = start();
  auto line = copy->readLine();
  ASSERT_TRUE(line);
  EXPECT_EQ(line->rfind("INDEPENDENT", 0), 0u) << *line;
  EXPECT_EQ(copy->wait(), 0);
  ::close(lock);
}

TEST_F(InstanceGuardTest, WrongGreetingMakesTheSecondCopyRunIndependently) {
  const int lock = holdLock();
  const int listener = listenOnSocket();
  ASSERT_EQ(::listen(listener, 1), 0);
  std::thread server([listener] {
    const int connection = ::accept(listener, nullptr, nullptr);
    if (connection < 0) return;
    const char wrong[] = "SOMETHING-ELSE 9\n";
    (void)::send(connection, wrong, sizeof wrong - 1, MSG_NOSIGNAL);
    char sink[256];
    // Keeps the connection open until the probe hangs up, so the probe fails on the greeting's
    // content and not on a closed connection. The loop ends at end of stream, which lets join()
    // below return.
    while (::recv(connection, sink, sizeof sink, 0) > 0) {
    }
    ::close(connection);
  });
  auto copy = start({"belura://invite?token=x"});
  auto line = copy->readLine();
  ASSERT_TRUE(line);
  EXPECT_EQ(*line, "INDEPENDENT unexpected greeting from the running copy");
  EXPECT_EQ(copy->wait(), 0);
  server.join();
  ::close(listener);
  ::close(lock);
}

TEST_F(InstanceGuardTest, DirectoryThatIsNotPrivateIsRefused) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> prepare;
    const char* reason;
  };
  // Each reason is text from one particular test in checkPrivateDirectory(), so a refusal for a
  // different cause fails the case.
  const std::vector<Case> cases = {
      {"readable by others",
       [](const fs::path& d) {
         fs::create_directory(d);
         ::chmod(d.c_str(), 0755);
       },
       "is not private"},
      {"symbolic link",
       [this](const fs::path& d) {
         fs::create_directory(runtime_ / "elsewhere");
         ::chmod((runtime_ / "elsewhere").c_str(), 0700);
         fs::create_directory_symlink(runtime_ / "elsewhere", d);
       },
       "is a symbolic link"},
      {"a plain file", [](const fs::path& d) { std::ofstream(d.string()) << "x"; },
       "is not a directory"},
  };
  for (const auto& c : cases) {
    // Removing the link at privateDir_ leaves its target alone, so that directory is cleared
    // separately. Each `prepare` then starts with neither path present.
    fs::remove_all(runtime_ / "elsewhere");
    fs::remove_all(privateDir_);
    c.prepare(privateDir_);
    auto copy = start();
    auto line = copy->readLine();
    ASSERT_TRUE(line) << c.name;
    EXPECT_EQ(line->rfind("INDEPENDENT", 0), 0u) << c.name << ": " << *line;
    EXPECT_NE(line->find(c.reason), std::string::npos) << c.name << ": " << *line;
    EXPECT_EQ(copy->wait(), 0);
  }
}

// The remaining cases need a second uid; only root can make one appear.
TEST_F(InstanceGuardTest, DirectoryOwnedByAnotherUserIsRefused) {
  if (::getuid() != 0) GTEST_SKIP() << "needs root to hand the directory to another uid";
  fs::create_directory(privateDir_);
  ::chmod(privateDir_.c_str(), 0700);
  // Type and mode stay acceptable, so the owner is the only reason left to refuse: 65534 against
  // the probe's uid 0.
  ASSERT_EQ(::chown(privateDir_.c_str(), 65534, 65534), 0);
  auto copy = start();
  auto line = copy->readLine();
  ASSERT_TRUE(line);
  EXPECT_NE(line->find("belongs to another user"), std::string::npos) << *line;
}

TEST_F(InstanceGuardTest, SocketServedByAnotherUserIsNotUsed) {
  if (::getuid() != 0) GTEST_SKIP() << "needs root to serve the socket as another uid";
  const int lock = holdLock();
  const int listener = listenOnSocket();
  // The credentials a client sees are those of the process that called listen().
  const pid_t child = ::fork();
  if (child == 0) {
    // The uid changes before listen(), so the socket reports 65534 as its peer while the directory
    // still belongs to root and passes the probe's check.
    if (::setresuid(65534, 65534, 65534) != 0 || ::listen(listener, 1) != 0) ::_exit(1);
    ::pause();
    ::_exit(0);
  }
  ASSERT_GT(child, 0);
  ::close(listener);
  // Wait until the child listens.
  auto copy = std::unique_ptr<ChildProcess>();
  std::optional<std::string> line;
  // Up to 100 tries with 20 ms between them, about 2 seconds plus the probes' run time. A probe
  // that comes before the child's listen() reports that the running copy does not answer; any
  // other line ends the loop.
  for (int attempt = 0; attempt < 100; ++attempt) {
    copy = start();
    line = copy->readLine();
    if (line && line->find("does not answer") == std::string::npos) break;
    ::usleep(20'000);
  }
  ASSERT_TRUE(line);
  EXPECT_EQ(*line, "INDEPENDENT the socket is served by another user");
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ::close(lock);
}

}  // namespace
}  // namespace rivo::plugins::single_instance
