#pragma once
// The settings that the deep-link and updater plugins read at start.
#include <string>

#include <nlohmann/json.hpp>

#include "rivo/config/app_config.h"

namespace rivo::config {

inline constexpr const char* kDeepLinkPlugin = "deep-link";
inline constexpr const char* kUpdaterPlugin = "updater";

// {"desktop": {"schemes": ["belura"]}}
nlohmann::json deepLinkSettings();

// {"endpoints": [endpoint], "pubkey": pubkey, "requireSignedVersion": true}
nlohmann::json updaterSettings(const std::string& endpoint, const std::string& pubkey);

// Both entries, the updater's with the endpoint and key this build was configured with.
PluginSettings buildPluginSettings();

}  // namespace rivo::config
