#pragma once
// The host side of the page-to-host bridge: one call pipeline per web view, GTK-free.
//
// How the shell wires it (everything here runs on the main thread unless noted):
//
//   1. At start: create the Pipeline with the shell's AppHandle, a PageHost that can run JS in the
//      page, the plugins (in registration order), the app command dispatcher and the access check
//      (config::isCommandAllowed over context().permissions). Inject `pipeline.initScripts()` (then
//      every plugin's initScripts(), e.g. the opener's link-click script) as document-start user
//      scripts of the top frame of app-origin pages. Register the custom scheme kIpcScheme and the
//      script-message handler kScriptMessageHandler.
//   2. A POST to "ipc://localhost/<url-encoded command>": fill an IpcRequest (decoded command,
//   body,
//      headers, the labels and the CallOrigin the engine reports for the requesting page) and call
//      handlePost(). The Responder is called exactly once on the main thread (for app commands
//      before handlePost returns, for plugin commands later from the main loop) with the
//      answer to finish the request with (status 200, headers "Shell-Response" and
//      "Content-Type" from IpcResponse, plus "Access-Control-Allow-Origin" with the app origin and
//      "Access-Control-Expose-Headers: Shell-Response"). For a call with a foreign invoke key
//      it is never called: the page's promise never settles.
//   3. A script message on kScriptMessageHandler (the transport's fallback): pass its JSON text to
//      handleScriptMessage() with the same CallContext; the answer goes back through
//      PageHost::evaluateScript as a runCallback(...) call.
//   4. AppHandle::emit(event, payload) -> pipeline.emit(event, payload);
//      AppHandle::sendChannelMessage(id, message) -> pipeline.sendChannelMessage(id, message).
//      Both may be called from any thread; the page sees them on the main thread, in order.
//
// Order of checks for every call: invoke key (constant-time), permission check (every plugin
// command except "plugin:__SHELL_CHANNEL__|fetch"; app commands only when the call is remote),
// dispatch, then the command reads its own arguments. App commands run on the main thread inside
// the dispatch; plugin commands run where Plugin::threadOf says: on a worker pool (the default) or
// the blocking pool, answering through AppHandle::runOnMainThread, so answers can come back in
// another order than the calls; or on the main thread inside the dispatch.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "rivo/config/permission_set.h"
#include "rivo/shell/app_commands.h"
#include "rivo/shell/app_handle.h"
#include "rivo/shell/json.h"
#include "rivo/shell/plugin.h"

namespace rivo::shell::ipc {

inline constexpr std::string_view kIpcScheme = "ipc";  // ipc://localhost/<command>
inline constexpr std::string_view kScriptMessageHandler =
    "ipc";  // window.webkit.messageHandlers.ipc
inline constexpr std::string_view kChannelFetchCommand = "plugin:__SHELL_CHANNEL__|fetch";

// Who is calling, as the web engine reports it. Never taken from the page's own data.
struct CallContext {
  std::string windowLabel;   // "main"
  std::string webviewLabel;  // "main"
  config::CallOrigin origin;
};

struct IpcRequest {
  std::string command;  // the URL path without "/", percent-decoded
  std::string body;     // the raw POST body
  // Every request header; names in lower case ("content-type", "shell-invoke-key", …).
  std::map<std::string, std::string> headers;
  CallContext context;
};

struct IpcResponse {
  bool ok = false;  // header Shell-Response: "ok", else "error"
  std::string
      contentType;  // "application/json" (also for error strings) or "application/octet-stream"
  std::string body;
  std::string shellResponseHeader() const { return ok ? "ok" : "error"; }
};

using Responder = std::function<void(IpcResponse)>;

// What the pipeline needs from the shell to reach the page.
class PageHost {
 public:
  virtual ~PageHost() = default;
  // Runs `script` in the top frame of the web view's current page. Main thread only; no result.
  virtual void evaluateScript(const std::string& script) = 0;
};

// Whether `command` is granted for this window/web view/origin (config::isCommandAllowed).
using AccessCheck =
    std::function<bool(std::string_view command, std::string_view windowLabel,
                       std::string_view webviewLabel, const config::CallOrigin& origin)>;

struct PipelineOptions {
  std::string invokeKey;  // empty: a fresh random key (see Pipeline::invokeKey)
  AccessCheck isAllowed;  // unset: every checked call is refused
  AppCommandDispatcher appCommands;
  std::vector<Plugin*> plugins;  // not owned; must outlive the pipeline
  std::size_t workerThreads = 4;
  std::size_t blockingThreads = 4;  // commands marked CommandThread::Blocking and runBlocking()
};

class Pipeline {
 public:
  Pipeline(AppHandle& app, PageHost& page, PipelineOptions options);
  ~Pipeline();  // waits for running plugin commands; their answers are dropped
  Pipeline(const Pipeline&) = delete;
  Pipeline& operator=(const Pipeline&) = delete;

  // This run's key, as written into the transport script (64 hex characters).
  const std::string& invokeKey() const;

  // The bridge scripts in injection order, with the invoke key written in. An error (no usable
  // key) is fatal for start-up; without a key every call would be dropped.
  Result<std::vector<std::string>> initScripts() const;

  void handlePost(IpcRequest request, Responder respond);
  void handleScriptMessage(std::string_view messageJson, const CallContext& context);

  // Any thread. Runs `task` on the blocking pool.
  void runBlocking(std::function<void()> task);

  // Any thread. Calls every page listener of `event` with {event, id, payload}.
  void emit(std::string_view event, const Json& payload);
  // Any thread. Sends {message, index} to the page channel `channelId`; index counts from 0.
  void sendChannelMessage(std::uint32_t channelId, const Json& message);
  // Any thread. Sends {end: true, index} and forgets the channel.
  void closeChannel(std::uint32_t channelId);

 private:
  struct State;
  std::shared_ptr<State> state_;
};

// Reads a channel argument ("__CHANNEL__:" + callback id) of a command.
Result<std::uint32_t> channelIdFromArg(const Json& value);

// A random key for one run: 32 random bytes as 64 lower-case hex characters.
Result<std::string> generateInvokeKey();

}  // namespace rivo::shell::ipc
