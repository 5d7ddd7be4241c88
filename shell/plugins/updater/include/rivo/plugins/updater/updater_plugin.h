#pragma once
// The plugin "updater": `check` asks the configured HTTPS endpoint for the release manifest and
// offers a newer release under a resource id; `download` streams its installer into a private
// file, reports progress on the page's channel and verifies the minisign signature; `install`
// starts the verified installer and ends the process; `download_and_install` does both. Downloads
// run on the shell's blocking pool, so they never hold up other commands.
//
//   registration: std::make_unique<UpdaterPlugin>()   (everything from the "updater" settings:
//   {"endpoints": ["https://…"], "pubkey": "<Base64 of the minisign public key file>",
//    "requireSignedVersion": true})
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "rivo/config/package_metadata.h"
#include "rivo/plugins/updater/manifest.h"
#include "rivo/plugins/updater/minisign.h"
#include "rivo/shell/plugin.h"

namespace rivo::plugins::updater {

// Replacements for what the settings and the system provide (tests); unset means the default.
struct UpdaterOptions {
  std::optional<std::vector<std::string>> endpoints;
  std::optional<std::string> pubkey;
  // Trusted CA bundle for HTTPS; unset means the build's RIVO_UPDATER_CA_BUNDLE, normally none,
  // so that the system's CAs are trusted.
  std::optional<std::string> caFile;
  std::optional<std::filesystem::path> installBaseDir;  // where the private directory is made
};

struct UpdaterSettings {
  std::vector<std::string> endpoints;
  std::string pubkey;
  bool requireSignedVersion = false;
};

Result<UpdaterSettings> parseUpdaterSettings(const nlohmann::json& settings);

class UpdaterPlugin : public shell::Plugin {
 public:
  explicit UpdaterPlugin(UpdaterOptions options = {});

  std::string_view name() const override { return "updater"; }
  Status initialize(shell::AppHandle& app, const nlohmann::json& settings) override;
  std::optional<shell::CommandResult> invoke(shell::AppHandle& app, std::string_view command,
                                             const shell::Json& args) override;
  shell::CommandThread threadOf(std::string_view command) const override;

 private:
  shell::CommandResult check(shell::AppHandle& app);
  shell::CommandResult download(shell::AppHandle& app, std::string_view command,
                                const shell::Json& args);
  shell::CommandResult install(shell::AppHandle& app, std::string_view command,
                               const shell::Json& args);
  Status verify(const Release& release, const std::filesystem::path& installer) const;

  UpdaterOptions options_;
  UpdaterSettings settings_;
  MinisignPublicKey key_;
  config::SemanticVersion currentVersion_;
};

}  // namespace rivo::plugins::updater
