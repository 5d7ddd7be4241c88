#pragma once
// The release manifest the update endpoint serves (see README.md):
//   {"version": "1.1.0", "notes": "…", "pub_date": "2026-12-01T10:00:00Z",
//    "platforms": {"linux-x86_64": {"url": "https://…", "signature": "…"}}}
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "rivo/config/package_metadata.h"
#include "rivo/result.h"

namespace rivo::plugins::updater {

inline constexpr std::string_view kPlatform = "linux-x86_64";

struct Release {
  config::SemanticVersion version;
  std::string versionText;
  std::optional<std::string> notes;
  std::optional<std::string> pubDate;
  std::string url;        // HTTPS address of the installer
  std::string signature;  // the .minisig text, or that text in Base64
  nlohmann::ordered_json raw;
};

Result<Release> parseManifest(std::string_view body, std::string_view platform = kPlatform);

}  // namespace rivo::plugins::updater
