/*
 * Builds the JavaScript that carries channel messages to the page, each with its channel's next
 * index. A short message travels inside the script; a longer one waits under a fetch id until the
 * script's own fetch command collects it through take().
 */
#include "channel_registry.h"

#include "json_text.h"
#include "rivo/shell/ipc.h"

namespace rivo::shell::ipc {

namespace {
std::string runCallback(std::uint32_t id, const std::string& argument) {
  return "window.__SHELL_INTERNALS__.runCallback(" + std::to_string(id) + "," + argument + ");";
}
}  // namespace

// The caller must hold mutex_. An unknown channel starts at 0, the value operator[] inserts.
std::uint32_t ChannelRegistry::nextIndex(std::uint32_t channelId) {
  return indexes_[channelId]++;
}

std::string ChannelRegistry::messageScript(std::uint32_t channelId, const Json& message) {
  std::string text = toJsonText(message);
  std::lock_guard lock(mutex_);
  const std::uint32_t index = nextIndex(channelId);
  if (text.size() <= kInlineLimit) {
    return runCallback(channelId,
                       "{\"message\":" + text + ",\"index\":" + std::to_string(index) + "}");
  }
  // The index is already fixed here, so a short message sent later may arrive before this fetch
  // finishes and still be put in order.
  const std::uint32_t fetchId = nextFetchId_++;
  waiting_.emplace(fetchId, message);
  return "window.__SHELL_INTERNALS__.invoke(\"" + std::string(kChannelFetchCommand) +
         "\",{id:" + std::to_string(fetchId) +
         "}).then((message)=>window.__SHELL_INTERNALS__.runCallback(" + std::to_string(channelId) +
         ",{message,index:" + std::to_string(index) + "}));";
}

std::string ChannelRegistry::endScript(std::uint32_t channelId) {
  std::lock_guard lock(mutex_);
  const std::uint32_t index = nextIndex(channelId);
  // A later message with this channel id would count from 0 again.
  indexes_.erase(channelId);
  return runCallback(channelId, "{\"end\":true,\"index\":" + std::to_string(index) + "}");
}

std::optional<Json> ChannelRegistry::take(std::uint32_t fetchId) {
  std::lock_guard lock(mutex_);
  auto it = waiting_.find(fetchId);
  if (it == waiting_.end()) return std::nullopt;
  Json message = std::move(it->second);
  waiting_.erase(it);
  return message;
}

}  // namespace rivo::shell::ipc
