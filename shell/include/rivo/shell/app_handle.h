#pragma once
// What plugins and commands may ask of the running application. The shell implements it over
// GTK; tests use a recording fake. Every member may be called from any thread unless noted.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "rivo/config/generated_context.h"
#include "rivo/shell/json.h"
#include "rivo/shell/resources.h"

namespace rivo::shell {

class AppHandle {
 public:
  virtual ~AppHandle() = default;

  virtual const config::GeneratedContext& context() const = 0;

  // The process's command line as main() received it (program path first).
  virtual const std::vector<std::string>& arguments() const {
    static const std::vector<std::string> kNone;
    return kNone;
  }

  // The objects the page holds by resource id.
  ResourceTable& resources() { return resources_; }

  // Queues `task` on the main loop (runs it in order with other queued tasks).
  virtual void runOnMainThread(std::function<void()> task) = 0;

  // Runs `task` on the shell's pool for blocking work (downloads, launching programs), never on a
  // worker that page commands wait for. Hosts without a pool run it at once.
  virtual void runBlocking(std::function<void()> task) { task(); }

  // Sends an event to every page listener of `event` (delivered on the main thread, in order).
  virtual void emit(std::string_view event, const Json& payload) = 0;

  // Sends one message to the page-side channel with the given callback id.
  virtual void sendChannelMessage(std::uint32_t channelId, const Json& message) = 0;

  // Sends the end frame of that channel, so the page can release it. Hosts without channels
  // ignore it.
  virtual void closeChannel(std::uint32_t channelId) { (void)channelId; }

  // Unminimises and focuses the window "main" if it exists and is visible.
  virtual void revealMainWindow() = 0;

  // The activation token (startup notification id) the next revealMainWindow() presents the
  // window with, so that the desktop lets it come to the front. Main thread only.
  virtual void setActivationToken(std::string token) { (void)token; }

  // Ends the process with `code` after the plugins' exit hooks ran. Does not return.
  [[noreturn]] virtual void exit(int code) = 0;

 private:
  ResourceTable resources_;
};

}  // namespace rivo::shell
