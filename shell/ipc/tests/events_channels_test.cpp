/*
 * Drives a real `Pipeline` against a fake app and page to pin down the exact scripts and response
 * bodies for events and channels. Commands enter through `handlePost` and are awaited by running
 * the fake app; events and channel messages are sent from the host side, then `settle` lets the
 * queued scripts reach `page.scripts` for comparison.
 */
#include <gtest/gtest.h>

#include "fake_app.h"
#include "rivo/shell/ipc.h"

namespace rivo::shell::ipc {
namespace {

using testing::FakeApp;
using testing::FakePage;

class EventsChannelsTest : public ::testing::Test {
 protected:
  EventsChannelsTest() {
    PipelineOptions options;
    options.invokeKey = "key";
    // Grants only local event commands. The channel fetch is not covered, so its success in a
    // later test shows that it bypasses the grant check.
    options.isAllowed = [](std::string_view command, std::string_view, std::string_view,
                           const config::CallOrigin& origin) {
      return origin.local && std::string_view(command).starts_with("plugin:event|");
    };
    pipeline = std::make_unique<Pipeline>(app, page, std::move(options));
  }

  // Sends one local call with the right key and returns its response. Event commands finish on a
  // worker thread and answer through the main thread, so the app must be run until the responder
  // has fired.
  IpcResponse call(std::string command, const Json& payload) {
    IpcRequest r;
    r.command = std::move(command);
    r.body = payload.dump();
    r.headers = {{"content-type", "application/json"}, {"shell-invoke-key", "key"}};
    r.context = CallContext{"main", "main", config::CallOrigin{true, "rivo://localhost/"}};
    bool done = false;
    IpcResponse out;
    pipeline->handlePost(std::move(r), [&](IpcResponse response) {
      out = std::move(response);
      done = true;
    });
    EXPECT_TRUE(app.runUntil([&] { return done; }));
    return out;
  }

  // Returns the event id that the pipeline assigned, which is what `unlisten` expects; `handler`
  // is the page callback the delivery script will call.
  std::uint32_t listen(const std::string& event, std::uint32_t handler) {
    const IpcResponse r =
        call("plugin:event|listen",
             {{"event", event}, {"target", {{"kind", "Any"}}}, {"handler", handler}});
    EXPECT_TRUE(r.ok) << r.body;
    return Json::parse(r.body).get<std::uint32_t>();
  }

  // The pipeline keeps references to `app` and `page`, so it is declared last and destroyed first.
  FakeApp app;
  FakePage page;
  std::unique_ptr<Pipeline> pipeline;
};

TEST_F(EventsChannelsTest, EventsReachTheirListenersUntilUnlisten) {
  const auto first = listen("deep-link://new-url", 100);
  const auto second = listen("deep-link://new-url", 200);
  listen("other", 300);
  // Two listeners on the same event need distinct ids, otherwise removing one could not leave the
  // other in place.
  EXPECT_NE(first, second);

  pipeline->emit("deep-link://new-url", Json::array({"belura://invite?token=t"}));
  app.settle();
  EXPECT_EQ(
      page.scripts,
      (std::vector<std::string>{
          "window.__SHELL_INTERNALS__.runCallback(100,{\"event\":\"deep-link://new-url\",\"id\":" +
              std::to_string(first) + ",\"payload\":[\"belura://invite?token=t\"]});",
          "window.__SHELL_INTERNALS__.runCallback(200,{\"event\":\"deep-link://new-url\",\"id\":" +
              std::to_string(second) + ",\"payload\":[\"belura://invite?token=t\"]});",
      }));

  EXPECT_EQ(
      call("plugin:event|unlisten", {{"event", "deep-link://new-url"}, {"eventId", first}}).body,
      "null");
  // Cleared so that the count below covers only the emit after `unlisten`, which should reach
  // handler 200 alone.
  page.scripts.clear();
  pipeline->emit("deep-link://new-url", 1);
  app.settle();
  ASSERT_EQ(page.scripts.size(), 1u);
  EXPECT_NE(page.scripts[0].find("runCallback(200,"), std::string::npos);
}

TEST_F(EventsChannelsTest, PageEmitsAndTargetedEmits) {
  listen("tick", 7);
  EXPECT_TRUE(call("plugin:event|emit", {{"event", "tick"}, {"payload", {{"n", 1}}}}).ok);
  // Leaving out the payload is allowed, and the listener then receives null.
  EXPECT_TRUE(call("plugin:event|emit", {{"event", "tick"}}).ok);
  for (const Json& target :
       {Json{{"kind", "Any"}}, Json{{"kind", "WebviewWindow"}, {"label", "main"}},
        Json{{"kind", "Window"}, {"label", "other"}}, Json{{"kind", "App"}}}) {
    // The command succeeds whether or not the target matches a listener, so `ok` says nothing
    // about delivery.
    EXPECT_TRUE(
        call("plugin:event|emit_to", {{"target", target}, {"event", "tick"}, {"payload", 2}}).ok);
  }
  app.settle();
  // Six emits give four scripts: the two plain ones, then two of the four targeted ones. The
  // others reach no listener.
  ASSERT_EQ(page.scripts.size(), 4u);
  EXPECT_NE(page.scripts[0].find(R"("payload":{"n":1})"), std::string::npos);
  EXPECT_NE(page.scripts[1].find(R"("payload":null)"), std::string::npos);
  EXPECT_NE(page.scripts[3].find(R"("payload":2)"), std::string::npos);
}

TEST_F(EventsChannelsTest, EventCommandsReadTheirArguments) {
  EXPECT_EQ(call("plugin:event|listen", {{"event", "x"}, {"target", {{"kind", "Any"}}}}).body,
            Json("invalid args `handler` for command `listen`: command listen missing required key "
                 "handler")
                .dump());
  // The id is given as the string "1" and is refused, not converted.
  EXPECT_EQ(
      call("plugin:event|unlisten", {{"event", "x"}, {"eventId", "1"}}).body,
      Json(
          "invalid args `eventId` for command `unlisten`: invalid type: string \"1\", expected u32")
          .dump());
  // An unknown event command is reported by its bare name, without the "plugin:event|" part.
  EXPECT_EQ(call("plugin:event|nope", Json::object()).body, Json("Command nope not found").dump());
}

// Indexes count per channel: channel 9 uses 0 and 1 while channel 4 starts at its own 0. The end
// marker takes the next index, 2, which tells the page how many messages come before it.
TEST_F(EventsChannelsTest, ChannelMessagesCarryIndexesAndEnd) {
  pipeline->sendChannelMessage(9, {{"event", "Started"}, {"data", {{"contentLength", 10}}}});
  pipeline->sendChannelMessage(9, {{"event", "Progress"}});
  pipeline->sendChannelMessage(4, "other channel");
  pipeline->closeChannel(9);
  app.settle();
  EXPECT_EQ(
      page.scripts,
      (std::vector<std::string>{
          R"(window.__SHELL_INTERNALS__.runCallback(9,{"message":{"event":"Started","data":{"contentLength":10}},"index":0});)",
          R"(window.__SHELL_INTERNALS__.runCallback(9,{"message":{"event":"Progress"},"index":1});)",
          R"(window.__SHELL_INTERNALS__.runCallback(4,{"message":"other channel","index":0});)",
          R"(window.__SHELL_INTERNALS__.runCallback(9,{"end":true,"index":2});)",
      }));
}

// A message of 20000 characters is not put in the script. The script carries an id and a fetch
// call instead, and the page's callback still gets the channel's index 0.
TEST_F(EventsChannelsTest, LargeChannelMessagesAreFetchedOnceWithoutAGrant) {
  const std::string big(20000, 'x');
  pipeline->sendChannelMessage(5, big);
  app.settle();
  ASSERT_EQ(page.scripts.size(), 1u);
  const std::string& script = page.scripts[0];
  EXPECT_NE(script.find("plugin:__SHELL_CHANNEL__|fetch"), std::string::npos);
  EXPECT_NE(script.find("runCallback(5,{message,index:0})"), std::string::npos);
  EXPECT_EQ(script.find(big), std::string::npos);

  // The marker is five characters long, so adding 5 lands on the first digit of the id, which runs
  // up to the closing brace.
  const auto at = script.find(",{id:") + 5;
  const auto id = std::stoul(script.substr(at, script.find('}', at) - at));
  const IpcResponse first = call("plugin:__SHELL_CHANNEL__|fetch", {{"id", id}});
  EXPECT_TRUE(first.ok);
  EXPECT_EQ(first.body, Json(big).dump());
  // The first fetch removed the message, so the same id now yields an error.
  const IpcResponse again = call("plugin:__SHELL_CHANNEL__|fetch", {{"id", id}});
  EXPECT_EQ(again.body, Json("Channel message " + std::to_string(id) + " not found").dump());
}

TEST(ChannelArgument, ReadsTheChannelReference) {
  EXPECT_EQ(channelIdFromArg("__CHANNEL__:42").value(), 42u);
  // Covers a missing number, a non-number, a missing prefix, values that are not strings, and
  // 99999999999, which is above the 32-bit limit of 4294967295.
  for (const Json& bad : {Json("__CHANNEL__:"), Json("__CHANNEL__:x"), Json("42"), Json(42),
                          Json(nullptr), Json("__CHANNEL__:99999999999")}) {
    EXPECT_FALSE(channelIdFromArg(bad)) << bad.dump();
  }
  EXPECT_EQ(channelIdFromArg(5).error(), "invalid type: integer `5`, expected a channel reference");
}

}  // namespace
}  // namespace rivo::shell::ipc
