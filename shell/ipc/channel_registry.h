#pragma once
// Host side of page channels: the running index per channel, and large messages waiting for the
// page to fetch them with "plugin:__SHELL_CHANNEL__|fetch".
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "rivo/shell/json.h"

namespace rivo::shell::ipc {

class ChannelRegistry {
 public:
  // Messages whose JSON text is longer than this are fetched by the page instead of being inlined.
  static constexpr std::size_t kInlineLimit = 8192;

  // The script that hands `message` to the channel with its next index.
  std::string messageScript(std::uint32_t channelId, const Json& message);
  // The script that ends the channel; the channel's index is forgotten.
  std::string endScript(std::uint32_t channelId);

  // The waiting message with this fetch id, removed; nothing when unknown or already taken.
  std::optional<Json> take(std::uint32_t fetchId);

 private:
  std::uint32_t nextIndex(std::uint32_t channelId);

  std::mutex mutex_;
  std::map<std::uint32_t, std::uint32_t> indexes_;
  std::map<std::uint32_t, Json> waiting_;
  std::uint32_t nextFetchId_ = 1;
};

}  // namespace rivo::shell::ipc
