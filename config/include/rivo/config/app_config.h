#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "rivo/config/window_settings.h"

namespace rivo::config {

// Plugin name -> the JSON value that plugin reads when it starts.
using PluginSettings = std::map<std::string, nlohmann::json>;

struct AppConfig {
  std::string productName;
  std::string binaryName;
  std::string version;
  std::string identifier;
  std::vector<WindowSettings> windows;
  std::optional<std::string> csp;
  PluginSettings plugins;
  std::string frontendDist;
  std::string devServerUrl;
  std::vector<std::string> bundleIcons;
  // Security switches of the shell, all off: no page-global API object (the page uses the
  // bridge only), no prototype freezing, no local-file protocol.
  bool withGlobalApi = false;
  bool freezePrototype = false;
  bool assetProtocol = false;
};

}  // namespace rivo::config
