/*
 * Builds the JSON settings handed to the plugins, keyed by plugin name. The updater values come
 * from macros fixed at build time.
 */
#include "rivo/config/plugin_settings.h"

#include "build_settings.h"

namespace rivo::config {

// The explicit array keeps the single scheme a list: {"desktop":{"schemes":["belura"]}}.
nlohmann::json deepLinkSettings() {
  return {{"desktop", {{"schemes", nlohmann::json::array({"belura"})}}}};
}

nlohmann::json updaterSettings(const std::string& endpoint, const std::string& pubkey) {
  return {{"endpoints", nlohmann::json::array({endpoint})},
          {"pubkey", pubkey},
          {"requireSignedVersion", true}};
}

// An empty setting means that no bundle is configured, which callers see as nullopt rather than as
// an empty string.
std::optional<std::string> updaterCaBundle(std::string_view configured) {
  if (configured.empty()) return std::nullopt;
  return std::string(configured);
}

std::optional<std::string> buildUpdaterCaBundle() {
  return updaterCaBundle(RIVO_UPDATER_CA_BUNDLE);
}

PluginSettings buildPluginSettings() {
  PluginSettings settings;
  settings.emplace(kDeepLinkPlugin, deepLinkSettings());
  settings.emplace(kUpdaterPlugin, updaterSettings(RIVO_UPDATER_ENDPOINT, RIVO_UPDATER_PUBKEY));
  return settings;
}

}  // namespace rivo::config
