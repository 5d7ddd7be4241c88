/*
 * Turns start arguments into the current deep link and announces it. initialize() reads the
 * schemes, registers the plugin in a process-wide pointer and applies the argument rule once;
 * forwardToDeepLinkPlugin() sends a second start's arguments through the same handleArguments().
 * Two mutexes guard separate state: registryMutex the pointer, mutex_ the stored href that
 * "get_current" returns. schemes_ has no lock, so it must not be rewritten while arguments are
 * being handled.
 */
#include "rivo/plugins/deep_link/deep_link_plugin.h"

#include <algorithm>

#include "rivo/ascii.h"
#include "rivo/names.h"
#include "rivo/plugins/deep_link/url.h"

namespace rivo::plugins::deep_link {
namespace {

// The plugin that second starts are forwarded to: the one that was initialised last.
std::mutex registryMutex;
DeepLinkPlugin* registered = nullptr;

// Appends as it goes, so an error can leave earlier schemes in `out`; parseDeepLinkSchemes() then
// drops the whole vector.
Status readSchemesOf(const nlohmann::json& entry, std::vector<std::string>& out) {
  const auto bad = [] {
    return Status(Error{"deep-link settings: \"desktop\" needs a \"schemes\" list of URL schemes"});
  };
  if (!entry.is_object()) return bad();
  const auto schemes = entry.find("schemes");
  if (schemes == entry.end() || !schemes->is_array()) return bad();
  for (const auto& scheme : *schemes) {
    if (!scheme.is_string()) return bad();
    // parseUrl() yields lower-case schemes and handleArguments() compares exactly, so a configured
    // "MyApp" would not match without this.
    std::string lower = ascii::toLower(scheme.get<std::string>());
    if (!isUriScheme(lower)) return Error{"deep-link settings: invalid scheme \"" + lower + "\""};
    out.push_back(std::move(lower));
  }
  return okStatus();
}

}  // namespace

// Null settings or a missing "desktop" give an empty list, with which no link is accepted. A
// "desktop" that is present but null is an error.
Result<std::vector<std::string>> parseDeepLinkSchemes(const nlohmann::json& settings) {
  std::vector<std::string> schemes;
  if (settings.is_null()) return schemes;
  if (!settings.is_object()) return Error{"deep-link settings must be an object"};
  const auto desktop = settings.find("desktop");
  if (desktop == settings.end()) return schemes;
  // One protocol entry, or a list of them.
  if (desktop->is_array()) {
    for (const auto& entry : *desktop) {
      auto status = readSchemesOf(entry, schemes);
      if (!status) return Error{status.error()};
    }
  } else {
    auto status = readSchemesOf(*desktop, schemes);
    if (!status) return Error{status.error()};
  }
  return schemes;
}

DeepLinkPlugin::DeepLinkPlugin(DeepLinkOptions options) : options_(std::move(options)) {}

DeepLinkPlugin::~DeepLinkPlugin() {
  std::lock_guard lock(registryMutex);
  // A plugin initialised later has replaced the pointer and must stay reachable, hence the
  // comparison.
  if (registered == this) registered = nullptr;
}

Status DeepLinkPlugin::initialize(shell::AppHandle& app, const nlohmann::json& settings) {
  auto schemes = parseDeepLinkSchemes(settings);
  if (!schemes) return Error{schemes.error()};
  schemes_ = std::move(schemes.value());
  {
    std::lock_guard lock(registryMutex);
    // Reached only once the settings have parsed, so a failing initialize() does not register.
    registered = this;
  }
  handleArguments(app, options_.startArgs ? *options_.startArgs : app.arguments());
  return okStatus();
}

bool DeepLinkPlugin::handleArguments(shell::AppHandle& app, const std::vector<std::string>& args) {
  if (args.size() != 2) return false;
  auto url = parseUrl(args[1]);
  if (!url) return false;
  if (std::find(schemes_.begin(), schemes_.end(), url.value().scheme) == schemes_.end()) {
    return false;
  }
  const std::string href = url.value().serialize();
  {
    // The lock ends before emit(), so whatever emit() runs can call current() without blocking on
    // it.
    std::lock_guard lock(mutex_);
    current_ = href;
  }
  app.emit(kNewUrlEvent, shell::Json::array({href}));
  return true;
}

shell::Json DeepLinkPlugin::current() const {
  std::lock_guard lock(mutex_);
  if (!current_) return nullptr;
  return shell::Json::array({*current_});
}

std::optional<shell::CommandResult> DeepLinkPlugin::invoke(shell::AppHandle& app,
                                                           std::string_view command,
                                                           const shell::Json& args) {
  (void)app;
  (void)args;
  // With no link yet the answer is a JSON null, which differs from the empty optional returned for
  // other command names.
  if (command == "get_current") return shell::CommandResult(current());
  return std::nullopt;
}

void DeepLinkPlugin::onExit(shell::AppHandle& app) {
  (void)app;
  std::lock_guard lock(registryMutex);
  if (registered == this) registered = nullptr;
}

bool forwardToDeepLinkPlugin(shell::AppHandle& app, const std::vector<std::string>& args) {
  // Called on the main thread, as are initialize() and onExit(), so the plugin stays alive here.
  DeepLinkPlugin* plugin = nullptr;
  {
    std::lock_guard lock(registryMutex);
    plugin = registered;
  }
  if (plugin == nullptr) return false;
  plugin->handleArguments(app, args);
  // True says that a plugin was there, even if the arguments held no link.
  return true;
}

}  // namespace rivo::plugins::deep_link
