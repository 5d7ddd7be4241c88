// "app": what the application is (name, version, identifier, the shell's version, how it was
// packaged) and the page's listeners of application events.
#include <map>
#include <mutex>

#include "module_factories.h"
#include "rivo/shell/command_args.h"
#include "rivo/shell/ipc.h"
#include "rivo/shell/shell_version.h"

namespace rivo::shell::modules {
namespace {

// How this executable was installed, as the packaging tells it through the environment: an
// AppImage sets APPIMAGE, Flatpak FLATPAK_ID, Snap SNAP; a Debian package sets nothing.
Json bundleType() {
  if (std::getenv("APPIMAGE") != nullptr) return "appimage";
  if (std::getenv("FLATPAK_ID") != nullptr) return "flatpak";
  if (std::getenv("SNAP") != nullptr) return "snap";
  return "deb";
}

class AppModule final : public Plugin {
 public:
  std::string_view name() const override { return "app"; }

  std::optional<CommandResult> invoke(AppHandle& app, std::string_view command,
                                      const Json& args) override {
    const config::AppConfig& config = app.context().appConfig;
    if (command == "name") return Json(config.productName);
    if (command == "version") return Json(config.version);
    if (command == "identifier") return Json(config.identifier);
    if (command == "shell_version") return Json(std::string(kShellVersion));
    if (command == "bundle_type") return bundleType();
    if (command == "supports_multiple_windows") return Json(false);
    if (command == "register_listener") return registerListener(CommandArgs(command, args));
    if (command == "remove_listener") return removeListener(CommandArgs(command, args));
    return std::nullopt;
  }

 private:
  // The desktop sends no application events of its own (they are the phones' back button and
  // the like); the listeners are kept so that the page can add and remove them as it expects.
  CommandResult registerListener(const CommandArgs& read) {
    auto event = read.requireString("event");
    if (!event) return Error{event.error()};
    auto handler = read.requireValue("handler");
    if (!handler) return Error{handler.error()};
    auto channel = ipc::channelIdFromArg(handler.value());
    if (!channel) return Error{read.invalidArgs("handler", channel.error())};
    std::lock_guard lock(mutex_);
    const std::uint32_t id = nextId_++;
    listeners_[id] = Listener{std::move(event).value(), channel.value()};
    return Json(id);
  }

  CommandResult removeListener(const CommandArgs& read) {
    auto event = read.requireString("event");
    if (!event) return Error{event.error()};
    auto id = read.requireU32("id");
    if (!id) return Error{id.error()};
    std::lock_guard lock(mutex_);
    const auto it = listeners_.find(id.value());
    if (it == listeners_.end() || it->second.event != event.value())
      return Error{"no listener " + std::to_string(id.value()) + " for " + event.value()};
    listeners_.erase(it);
    return Json(nullptr);
  }

  struct Listener {
    std::string event;
    std::uint32_t channel = 0;
  };
  std::mutex mutex_;
  std::uint32_t nextId_ = 1;
  std::map<std::uint32_t, Listener> listeners_;
};

}  // namespace

std::unique_ptr<Plugin> makeAppModule() {
  return std::make_unique<AppModule>();
}

}  // namespace rivo::shell::modules
