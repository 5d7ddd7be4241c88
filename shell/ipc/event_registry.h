#pragma once
// The page's event listeners as the host knows them, and the commands of the "event" plugin.
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rivo/shell/json.h"
#include "rivo/shell/plugin.h"

namespace rivo::shell::ipc {

struct Listener {
  std::uint32_t id = 0;
  std::string event;
  std::uint32_t handler = 0;  // the page's callback id
};

class EventRegistry {
 public:
  std::uint32_t add(std::string event, std::uint32_t handler);
  void remove(std::string_view event, std::uint32_t id);
  std::vector<Listener> listenersOf(std::string_view event) const;

 private:
  mutable std::mutex mutex_;
  std::uint32_t nextId_ = 1;
  std::vector<Listener> listeners_;
};

// The JS that hands one event to a page listener.
std::string eventDeliveryScript(const Listener& listener, const Json& payload);

using EmitFn = std::function<void(std::string_view event, const Json& payload)>;

// "listen", "unlisten", "emit", "emit_to"; nothing for other names.
std::optional<CommandResult> runEventCommand(EventRegistry& registry, std::string_view command,
                                             const Json& args, const EmitFn& emit);

}  // namespace rivo::shell::ipc
