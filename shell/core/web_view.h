#pragma once
// The one web view: its engine context (persistent website data, the page scheme), its settings,
// the scripts injected before the page's own, and the navigation policy.
#include <webkit2/webkit2.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "rivo/config/embedded_asset_table.h"
#include "rivo/shell/navigation_policy.h"

namespace rivo::shell {

// Where the engine keeps local storage, caches and the like between runs.
struct WebsiteDataFolders {
  std::filesystem::path data;
  std::filesystem::path cache;
};

// $XDG_DATA_HOME/<identifier> and $XDG_CACHE_HOME/<identifier>, or nothing when either base
// folder cannot be resolved (the engine then uses its own default).
std::optional<WebsiteDataFolders> websiteDataFoldersFor(const std::string& identifier);

struct WebViewOptions {
  std::optional<WebsiteDataFolders> dataFolders;
  const config::EmbeddedAssetTable* assets = nullptr;  // serves rivo://localhost; outlives the view
  std::vector<std::string> initScripts;                // injected at document start, in order
  bool developerExtras = false;
  // Registers extra schemes and message channels before the view exists.
  std::function<void(WebKitWebContext*, WebKitUserContentManager*)> prepareEngine;
  // Receives http/https/mailto/tel targets that the web view refuses to open itself.
  std::function<void(const std::string& uri)> openExternally;
};

// A floating web view (the window that adopts it owns it). The engine context stays alive with
// the view.
WebKitWebView* createWebView(WebViewOptions options);

// Whether the app's page may record from the microphone (allowed unless switched off).
void setMicrophoneAllowed(WebKitWebView* view, bool allowed);

// Absolute page URL for a window URL setting ("index.html" -> "rivo://localhost/index.html").
std::string pageUrlFor(const std::string& windowUrl);

}  // namespace rivo::shell
