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

// The manifest's key for this build: "linux-" and the processor architecture the executable was
// built for ("x86_64", "aarch64", "i686", "armv7", "riscv64"); "linux-unknown" elsewhere, which
// no manifest offers.
std::string_view thisPlatform();

struct Installer {
  std::string url;        // HTTPS address of the installer
  std::string signature;  // the .minisig text, or that text in Base64
};

struct Release {
  config::SemanticVersion version;
  std::string versionText;
  std::optional<std::string> notes;
  std::optional<std::string> pubDate;
  // Nothing when the manifest has no entry for the platform: no release for this build.
  std::optional<Installer> installer;
  nlohmann::ordered_json raw;
};

Result<Release> parseManifest(std::string_view body, std::string_view platform = thisPlatform());

}  // namespace rivo::plugins::updater
