/*
 * Drives a Pipeline with a fake app and page, the test thread standing in for the main loop. A
 * test builds a request, post hands it to the pipeline, and runUntil or call drains main-thread
 * tasks until the answer callback has filled an Answer. ProbePlugin offers commands that block,
 * throw or report their thread, while the fixture's grants and counters show which checks a call
 * went through. The PipelineKey tests build their own Pipeline to see what happens when options
 * are left out.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <mutex>
#include <set>
#include <thread>

#include "fake_app.h"
#include "rivo/shell/command_args.h"
#include "rivo/shell/ipc.h"

namespace rivo::shell::ipc {
namespace {

using testing::FakeApp;
using testing::FakePage;

constexpr const char* kKey = "k3y";

// A plugin whose commands the tests control.
class ProbePlugin : public Plugin {
 public:
  std::string_view name() const override { return "opener"; }
  // Unknown commands end in nullopt, which the pipeline turns into "Command ... not found"; an
  // Error is an answer from a command that was found.
  std::optional<CommandResult> invoke(AppHandle&, std::string_view command,
                                      const Json& args) override {
    {
      // Commands run on several workers at once.
      std::lock_guard lock(threadsMutex);
      threads.insert(std::this_thread::get_id());
    }
    // Counted before the command is looked at, so calls that fail, throw or turn out to be unknown
    // count too.
    ++calls;
    if (command == "open_url") {
      auto url = CommandArgs(command, args).requireString("url");
      if (!url) return CommandResult(Error{url.error()});
      return CommandResult(Json(url.value()));
    }
    if (command == "slow") {
      // A promise hands out its future once and throws on a second request, so a test can run
      // "slow" only once per fixture.
      release.get_future().wait();
      return CommandResult(Json("slow"));
    }
    if (command == "fast") return CommandResult(Json("fast"));
    if (command == "download") {
      // Many downloads can wait here together, because they share one future that a single
      // set_value on releaseBlocking makes ready.
      blocking.wait();
      return CommandResult(Json("downloaded"));
    }
    if (command == "on_main") return CommandResult(Json(std::this_thread::get_id() == mainThread));
    if (command == "bytes") return CommandResult(Json::binary({0, 1, 2}));
    if (command == "throws") throw std::runtime_error("broken");
    return std::nullopt;
  }
  // Tells the pipeline where to run a command: "download" may wait for long and goes to the
  // blocking pool, "on_main" must see the main thread, and the rest go to workers.
  CommandThread threadOf(std::string_view command) const override {
    if (command == "download") return CommandThread::Blocking;
    if (command == "on_main") return CommandThread::Main;
    return CommandThread::Worker;
  }
  std::mutex threadsMutex;
  std::set<std::thread::id> threads;
  std::atomic<int> calls = 0;
  std::promise<void> release;
  std::promise<void> releaseBlocking;
  // Must stay below releaseBlocking: members are initialised in the order of declaration, and this
  // one takes its future from that promise.
  std::shared_future<void> blocking = releaseBlocking.get_future().share();
  // Taken while the fixture is being built, so it is the id of the test thread.
  std::thread::id mainThread = std::this_thread::get_id();
};

// Has no lock, so the answer callback has to run on the test thread, either inside handlePost or
// in a task that runUntil drains.
struct Answer {
  bool done = false;
  IpcResponse response;
};

class PipelineTest : public ::testing::Test {
 protected:
  PipelineTest() {
    // "unknown_but_granted" and "plugin:nobody|x" are granted so that they pass the access check
    // and reach the "not found" answers behind it; "plugin:opener|open_path" is left out so that
    // it is refused.
    granted = {"plugin:opener|open_url", "plugin:opener|slow",
               "plugin:opener|fast",     "plugin:opener|bytes",
               "plugin:opener|throws",   "plugin:opener|unknown_but_granted",
               "plugin:nobody|x",        "plugin:event|listen",
               "plugin:opener|download", "plugin:opener|on_main"};
    PipelineOptions options;
    options.invokeKey = kKey;
    options.plugins = {&plugin};
    // Needs all three: a local origin, the window "main" and a granted name. The counter goes up
    // first, so it also shows checks that end in a refusal.
    options.isAllowed = [this](std::string_view command, std::string_view window, std::string_view,
                               const config::CallOrigin& origin) {
      ++accessChecks;
      return origin.local && window == "main" && granted.count(std::string(command)) > 0;
    };
    options.appCommands = [this](AppHandle&, std::string_view command,
                                 const Json& args) -> std::optional<CommandResult> {
      // Noted before the name is compared, so even a command this handler does not know leaves its
      // thread here.
      appThread = std::this_thread::get_id();
      if (command != "save_download") return std::nullopt;
      auto contents = CommandArgs(command, args).requireString("contents");
      if (!contents) return CommandResult(Error{contents.error()});
      return CommandResult(Json("/home/u/Downloads/x.txt"));
    };
    pipeline = std::make_unique<Pipeline>(app, page, std::move(options));
  }

  // Gives a call that is right in key, window and origin; a test then spoils the one part it is
  // about.
  static IpcRequest request(std::string command, std::string body = "{}", std::string key = kKey) {
    IpcRequest r;
    r.command = std::move(command);
    r.body = std::move(body);
    r.headers = {{"Content-Type", "application/json"}, {"Shell-Invoke-Key", std::move(key)}};
    r.context = CallContext{"main", "main", config::CallOrigin{true, "rivo://localhost/"}};
    return r;
  }

  // Returns without draining any task, so `done` is already true only when the pipeline answered
  // inside handlePost. The callback shares ownership of the Answer, so a late answer still has a
  // place to go after the test has let go of its pointer.
  std::shared_ptr<Answer> post(IpcRequest r) {
    auto answer = std::make_shared<Answer>();
    pipeline->handlePost(std::move(r), [answer](IpcResponse response) {
      answer->done = true;
      answer->response = std::move(response);
    });
    return answer;
  }

  // Waits up to runUntil's default of five seconds. On a time-out the expectation fails but the
  // test goes on with a default response, since ASSERT macros cannot be used in a function that
  // returns a value.
  IpcResponse call(IpcRequest r) {
    auto answer = post(std::move(r));
    EXPECT_TRUE(app.runUntil([&] { return answer->done; }));
    return answer->response;
  }

  FakeApp app;
  FakePage page;
  ProbePlugin plugin;
  std::set<std::string> granted;
  std::atomic<int> accessChecks = 0;
  std::thread::id appThread;
  // Declared last so that it is destroyed first, while the app, page, plugin and counters it works
  // with still exist.
  std::unique_ptr<Pipeline> pipeline;
};

TEST_F(PipelineTest, RefusalTextsFollowTheOrderOfChecks) {
  struct Case {
    std::string command;
    std::string body;
    std::string error;
  };
  // Names with the "plugin:" prefix go through the access check first, then to the plugin, then to
  // its argument checks. "nope" and "save_download" have no prefix and go to appCommands.
  const Case cases[] = {
      {"plugin:opener|open_path", R"({"path":"/"})",
       "Command plugin:opener|open_path not allowed by ACL"},
      {"plugin:opener", "{}", "Command plugin:opener not allowed by ACL"},
      {"plugin:opener|unknown_but_granted", "{}", "Command unknown_but_granted not found"},
      {"plugin:nobody|x", "{}", "Command x not found"},
      {"nope", "{}", "Command nope not found"},
      {"save_download", R"({"fileName":"a.csv"})",
       "invalid args `contents` for command `save_download`: command save_download missing "
       "required key contents"},
      {"plugin:opener|open_url", R"({"url":5})",
       "invalid args `url` for command `open_url`: invalid type: integer `5`, expected a string"},
      {"plugin:opener|throws", "{}", "broken"},
      // A refused call never reports argument errors, even unreadable ones.
      {"plugin:opener|open_path", "{not json",
       "Command plugin:opener|open_path not allowed by ACL"},
  };
  for (const auto& c : cases) {
    const IpcResponse response = call(request(c.command, c.body));
    EXPECT_FALSE(response.ok) << c.command;
    EXPECT_EQ(response.shellResponseHeader(), "error");
    EXPECT_EQ(response.contentType, "application/json");
    // The body is the error text as a JSON string, quotes and escapes included, so the expected
    // text is dumped the same way.
    EXPECT_EQ(response.body, Json(c.error).dump()) << c.command;
  }
  EXPECT_EQ(plugin.calls, 3);  // unknown_but_granted, open_url, throws
}

TEST_F(PipelineTest, AnswersSuccessAsJsonOrBytes) {
  const IpcResponse url =
      call(request("plugin:opener|open_url", R"({"url":"https://x.example/"})"));
  EXPECT_TRUE(url.ok);
  EXPECT_EQ(url.shellResponseHeader(), "ok");
  EXPECT_EQ(url.body, R"("https://x.example/")");

  const IpcResponse bytes = call(request("plugin:opener|bytes"));
  EXPECT_TRUE(bytes.ok);
  EXPECT_EQ(bytes.contentType, "application/octet-stream");
  // The explicit length is needed because the data starts with a zero byte, at which a plain C
  // string would end.
  EXPECT_EQ(bytes.body, std::string("\0\1\2", 3));

  const IpcResponse saved = call(request("save_download", R"({"fileName":"a","contents":"b"})"));
  EXPECT_EQ(saved.body, R"("/home/u/Downloads/x.txt")");
}

TEST_F(PipelineTest, ForeignOrMissingKeyGetsNoAnswerAndRunsNothing) {
  auto foreign = post(request("plugin:opener|fast", "{}", "other"));
  // "k3" is a true prefix of "k3y", so a comparison that stops at the shorter length would let it
  // through.
  auto prefix = post(request("plugin:opener|fast", "{}", "k3"));
  auto r = request("save_download", R"({"fileName":"a","contents":"b"})");
  r.headers.erase("Shell-Invoke-Key");
  auto missing = post(std::move(r));
  // There is no answer to wait for, so tasks are drained for 100 ms to give a wrong one time to
  // show up.
  app.settle();
  EXPECT_FALSE(foreign->done);
  EXPECT_FALSE(prefix->done);
  EXPECT_FALSE(missing->done);
  EXPECT_EQ(plugin.calls, 0);
  // Zero checks show that the key is compared before the access check is asked.
  EXPECT_EQ(accessChecks, 0);
}

TEST_F(PipelineTest, AppCommandsNeedNoGrantFromLocalPagesButDoFromRemoteOnes) {
  call(request("save_download", R"({"fileName":"a","contents":"b"})"));
  // The local call was answered without asking isAllowed at all, though "save_download" is not
  // among the grants.
  EXPECT_EQ(accessChecks, 0);
  EXPECT_EQ(appThread, std::this_thread::get_id());

  auto remote = request("save_download", R"({"fileName":"a","contents":"b"})");
  remote.context.origin = config::CallOrigin{false, "https://evil.example/"};
  EXPECT_EQ(call(std::move(remote)).body, Json("Command save_download not allowed by ACL").dump());

  // The name is granted, so only the remote origin can be the cause of this refusal.
  auto grantedCall = request("plugin:opener|fast");
  grantedCall.context.origin = config::CallOrigin{false, "https://evil.example/"};
  EXPECT_EQ(call(std::move(grantedCall)).body,
            Json("Command plugin:opener|fast not allowed by ACL").dump());

  // Here name and origin are fine, and only the window label differs.
  auto otherWindow = request("plugin:opener|fast");
  otherWindow.context.windowLabel = "second";
  EXPECT_EQ(call(std::move(otherWindow)).body,
            Json("Command plugin:opener|fast not allowed by ACL").dump());
}

TEST_F(PipelineTest, PluginCommandsRunOnWorkersAndMayAnswerOutOfOrder) {
  auto slow = post(request("plugin:opener|slow"));
  // "slow" was posted first and holds its worker until it is released, so "fast" can finish only
  // on another one.
  auto fast = post(request("plugin:opener|fast"));
  ASSERT_TRUE(app.runUntil([&] { return fast->done; }));
  EXPECT_FALSE(slow->done);
  // Has to come before the next runUntil, which would otherwise run into its time limit.
  plugin.release.set_value();
  ASSERT_TRUE(app.runUntil([&] { return slow->done; }));
  EXPECT_EQ(slow->response.body, R"("slow")");
  EXPECT_EQ(fast->response.body, R"("fast")");
  EXPECT_EQ(plugin.threads.count(std::this_thread::get_id()), 0u);
}

TEST_F(PipelineTest, LongWorkOnTheBlockingPoolNeverHoldsUpOtherCommands) {
  // More waiting downloads than there are workers or blocking threads.
  std::vector<std::shared_ptr<Answer>> downloads;
  downloads.reserve(6);
  for (int i = 0; i < 6; ++i) downloads.push_back(post(request("plugin:opener|download")));
  // Each call must be answered while all six downloads still wait; if they held the workers, it
  // would time out.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(call(request("plugin:opener|fast")).body, "\"fast\"");
  std::atomic<bool> ran = false;
  pipeline->runBlocking([&] { ran = true; });
  for (const auto& download : downloads) EXPECT_FALSE(download->done);

  plugin.releaseBlocking.set_value();
  EXPECT_TRUE(app.runUntil([&] {
    return ran &&
           std::all_of(downloads.begin(), downloads.end(), [](const auto& a) { return a->done; });
  }));
  for (const auto& download : downloads) EXPECT_EQ(download->response.body, "\"downloaded\"");
}

TEST_F(PipelineTest, MainThreadCommandsAnswerInsideTheDispatch) {
  auto answer = post(request("plugin:opener|on_main"));
  // Checked without draining any task, so the answer must have come before handlePost returned.
  ASSERT_TRUE(answer->done);
  EXPECT_EQ(answer->response.body, "true");
}

TEST_F(PipelineTest, ReadsHeadersCaseInsensitivelyAndBinaryBodies) {
  // These two bytes are not JSON and pass only because the content type says binary. The length
  // keeps the zero byte in.
  auto r = request("plugin:opener|fast", std::string("\xff\x00", 2));
  r.headers = {{"content-type", "application/octet-stream"}, {"SHELL-INVOKE-KEY", kKey}};
  EXPECT_TRUE(call(std::move(r)).ok);
  // An allowed call with a JSON content type does fail on an unreadable body, while an empty body
  // is accepted.
  EXPECT_FALSE(call(request("plugin:opener|fast", "{bad")).ok);
  EXPECT_TRUE(call(request("plugin:opener|fast", "")).ok);
}

TEST_F(PipelineTest, ScriptMessagesAnswerThroughRunCallback) {
  const CallContext ctx{"main", "main", config::CallOrigin{true, "rivo://localhost/"}};
  pipeline->handleScriptMessage(
      R"({"cmd":"save_download","callback":11,"error":12,"payload":{"fileName":"a","contents":"b"},"__SHELL_INVOKE_KEY__":"k3y"})",
      ctx);
  // Success goes to the "callback" id and failure to the "error" id, so this refused call must
  // answer through 22, not 21.
  pipeline->handleScriptMessage(
      R"({"cmd":"plugin:opener|open_path","callback":21,"error":22,"payload":{},"__SHELL_INVOKE_KEY__":"k3y"})",
      ctx);
  pipeline->handleScriptMessage(
      R"({"cmd":"plugin:opener|fast","callback":31,"error":32,"payload":{},"__SHELL_INVOKE_KEY__":"k3y"})",
      ctx);
  // Dropped: foreign key, no key, not a call message at all.
  pipeline->handleScriptMessage(
      R"({"cmd":"save_download","callback":1,"error":2,"__SHELL_INVOKE_KEY__":"x"})", ctx);
  pipeline->handleScriptMessage(R"({"cmd":"save_download","callback":1,"error":2})", ctx);
  pipeline->handleScriptMessage("not json", ctx);
  ASSERT_TRUE(app.runUntil([&] { return page.scripts.size() == 3; }));
  // Three scripts have arrived; this leaves time for a dropped message to add a fourth, which
  // would break the comparison below.
  app.settle();
  EXPECT_EQ(
      page.scripts,
      (std::vector<std::string>{
          R"(window.__SHELL_INTERNALS__.runCallback(11,"/home/u/Downloads/x.txt");)",
          R"(window.__SHELL_INTERNALS__.runCallback(22,"Command plugin:opener|open_path not allowed by ACL");)",
          R"(window.__SHELL_INTERNALS__.runCallback(31,"fast");)",
      }));
}

TEST(PipelineKey, AFreshKeyIsMadeWhenNoneIsGivenAndWrittenIntoTheTransport) {
  FakeApp app;
  FakePage page;
  Pipeline pipeline(app, page, PipelineOptions{});
  EXPECT_EQ(pipeline.invokeKey().size(), 64u);
  auto scripts = pipeline.initScripts();
  ASSERT_TRUE(scripts);
  // Index 2 is the transport script, the one the key is written into.
  EXPECT_NE(scripts.value().at(2).find(pipeline.invokeKey()), std::string::npos);
}

TEST(PipelineKey, WithoutAnAccessCheckEveryPluginCommandIsRefused) {
  FakeApp app;
  FakePage page;
  PipelineOptions options;
  options.invokeKey = "abc";
  Pipeline pipeline(app, page, std::move(options));
  IpcRequest r;
  r.command = "plugin:event|listen";
  r.headers = {{"shell-invoke-key", "abc"}};
  r.context.windowLabel = "main";
  r.context.origin.local = true;
  std::string body;
  // The body is read right after this call with no task drained, so the refusal has to be
  // delivered inside handlePost.
  pipeline.handlePost(std::move(r), [&](IpcResponse response) { body = response.body; });
  EXPECT_EQ(body, Json("Command plugin:event|listen not allowed by ACL").dump());
}

}  // namespace
}  // namespace rivo::shell::ipc
