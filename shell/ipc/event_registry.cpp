/*
 * Keeps the page's listeners in the order they were added and answers the event commands.
 * Listening stores a callback id under a new listener id, and unlistening drops it again. Emitting
 * goes through the EmitFn passed in; for delivery, listenersOf() picks the receivers and
 * eventDeliveryScript() builds the call for one of them.
 */
#include "event_registry.h"

#include <algorithm>

#include "json_text.h"
#include "rivo/shell/command_args.h"

namespace rivo::shell::ipc {

std::uint32_t EventRegistry::add(std::string event, std::uint32_t handler) {
  std::lock_guard lock(mutex_);
  const std::uint32_t id = nextId_++;
  listeners_.push_back(Listener{id, std::move(event), handler});
  return id;
}

// Both the id and the event name must match; otherwise nothing is removed and no error is
// reported.
void EventRegistry::remove(std::string_view event, std::uint32_t id) {
  std::lock_guard lock(mutex_);
  std::erase_if(listeners_, [&](const Listener& l) { return l.id == id && l.event == event; });
}

// Hands out copies, so the caller can work through them without the lock while listeners come and
// go.
std::vector<Listener> EventRegistry::listenersOf(std::string_view event) const {
  std::lock_guard lock(mutex_);
  std::vector<Listener> out;
  std::copy_if(listeners_.begin(), listeners_.end(), std::back_inserter(out),
               [&](const Listener& l) { return l.event == event; });
  return out;
}

std::string eventDeliveryScript(const Listener& listener, const Json& payload) {
  Json event = Json::object();
  event["event"] = listener.event;
  event["id"] = listener.id;
  event["payload"] = payload;
  // The handler chooses the callback to run, while the id inside the event is the one "unlisten"
  // takes.
  return "window.__SHELL_INTERNALS__.runCallback(" + std::to_string(listener.handler) + "," +
         toJsonText(event) + ");";
}

namespace {

// emit_to reaches this page when it names any target or the label "main" (the only window and
// web view); kind "App" addresses host-side listeners only.
bool targetsPage(const Json& target) {
  if (target.is_string()) return target.get<std::string>() == "main";
  if (!target.is_object()) return false;
  const std::string kind = target.value("kind", "");
  if (kind == "Any") return true;
  if (kind == "App") return false;
  // Any other kind is decided by its label: "main" reaches the page, while another label or none
  // does not.
  const auto label = target.find("label");
  return label != target.end() && label->is_string() && label->get<std::string>() == "main";
}

// A missing payload becomes null, so the delivered event still has its "payload" key.
Json payloadOf(const Json& args) {
  if (!args.is_object()) return nullptr;
  const auto it = args.find("payload");
  return it == args.end() ? Json(nullptr) : *it;
}

}  // namespace

std::optional<CommandResult> runEventCommand(EventRegistry& registry, std::string_view command,
                                             const Json& args, const EmitFn& emit) {
  const CommandArgs read(command, args);
  if (command == "listen") {
    auto event = read.requireString("event");
    if (!event) return Error{event.error()};
    // The target must be present, but it is not stored: add() keeps just the event and the
    // handler.
    auto target = read.requireValue("target");
    if (!target) return Error{target.error()};
    auto handler = read.requireU32("handler");
    if (!handler) return Error{handler.error()};
    return Json(registry.add(std::move(event).value(), handler.value()));
  }
  if (command == "unlisten") {
    auto event = read.requireString("event");
    if (!event) return Error{event.error()};
    auto id = read.requireU32("eventId");
    if (!id) return Error{id.error()};
    registry.remove(event.value(), id.value());
    return Json(nullptr);
  }
  if (command == "emit" || command == "emit_to") {
    auto event = read.requireString("event");
    if (!event) return Error{event.error()};
    if (command == "emit_to") {
      auto target = read.requireValue("target");
      if (!target) return Error{target.error()};
      // An event meant for someone else is still a success for the caller.
      if (!targetsPage(target.value())) return Json(nullptr);
    }
    emit(event.value(), payloadOf(args));
    return Json(nullptr);
  }
  return std::nullopt;
}

}  // namespace rivo::shell::ipc
