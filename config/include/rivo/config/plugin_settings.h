#pragma once
// The settings that the deep-link and updater plugins read at start.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "rivo/config/app_config.h"

namespace rivo::config {

inline constexpr const char* kDeepLinkPlugin = "deep-link";
inline constexpr const char* kUpdaterPlugin = "updater";

// {"desktop": {"schemes": ["belura"]}}
nlohmann::json deepLinkSettings();

// {"endpoints": [endpoint], "pubkey": pubkey, "requireSignedVersion": true}
nlohmann::json updaterSettings(const std::string& endpoint, const std::string& pubkey);

// The CA bundle the updater trusts instead of the system's CAs: none when `configured` is empty.
std::optional<std::string> updaterCaBundle(std::string_view configured);

// The CA bundle this build was configured with (none in a shipped build).
std::optional<std::string> buildUpdaterCaBundle();

// Both entries, the updater's with the endpoint and key this build was configured with.
PluginSettings buildPluginSettings();

}  // namespace rivo::config
