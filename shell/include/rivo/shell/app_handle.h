#pragma once
// What plugins and commands may ask of the running application. The shell implements it over
// GTK; tests use a recording fake. Every member may be called from any thread unless noted.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "rivo/config/generated_context.h"
#include "rivo/shell/json.h"

namespace rivo::shell {

class AppHandle {
 public:
  virtual ~AppHandle() = default;

  virtual const config::GeneratedContext& context() const = 0;

  // Queues `task` on the main loop (runs it in order with other queued tasks).
  virtual void runOnMainThread(std::function<void()> task) = 0;

  // Sends an event to every page listener of `event` (delivered on the main thread, in order).
  virtual void emit(std::string_view event, const Json& payload) = 0;

  // Sends one message to the page-side channel with the given callback id.
  virtual void sendChannelMessage(std::uint32_t channelId, const Json& message) = 0;

  // Sends the end frame of that channel, so the page can release it. Hosts without channels
  // ignore it.
  virtual void closeChannel(std::uint32_t channelId) { (void)channelId; }

  // Unminimises and focuses the window "main" if it exists and is visible.
  virtual void revealMainWindow() = 0;

  // Ends the process with `code` after the plugins' exit hooks ran. Does not return.
  [[noreturn]] virtual void exit(int code) = 0;
};

}  // namespace rivo::shell
