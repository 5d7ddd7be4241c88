#include "rivo/plugins/updater/updater_plugin.h"

#include <charconv>
#include <sstream>

#include "https_client.h"
#include "installer_launch.h"
#include "rivo/config/plugin_settings.h"
#include "rivo/shell/command_args.h"

namespace rivo::plugins::updater {
namespace {

constexpr std::size_t kMaxManifestBytes = 1024 * 1024;
constexpr std::size_t kMaxInstallerBytes = std::size_t{1} << 30;
constexpr std::string_view kChannelPrefix = "__CHANNEL__:";

Result<std::uint32_t> channelId(const std::string& value) {
  if (value.rfind(kChannelPrefix, 0) != 0) return Error{"not a channel: " + value};
  const std::string_view digits = std::string_view(value).substr(kChannelPrefix.size());
  std::uint32_t id = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
    return Error{"not a channel: " + value};
  }
  return id;
}

// The trusted comment names the version as one of its space-separated words "version:<v>".
bool namesVersion(const std::string& trustedComment, const std::string& version) {
  std::istringstream words(trustedComment);
  std::string word;
  while (words >> word) {
    if (word == "version:" + version) return true;
  }
  return false;
}

}  // namespace

Result<UpdaterSettings> parseUpdaterSettings(const nlohmann::json& settings) {
  const Error bad{
      "updater settings need \"endpoints\" (a list of HTTPS addresses) and \"pubkey\" (text)"};
  if (!settings.is_object()) return bad;
  UpdaterSettings out;
  const auto endpoints = settings.find("endpoints");
  if (endpoints == settings.end() || !endpoints->is_array()) return bad;
  for (const auto& endpoint : *endpoints) {
    if (!endpoint.is_string()) return bad;
    out.endpoints.push_back(endpoint.get<std::string>());
  }
  const auto pubkey = settings.find("pubkey");
  if (pubkey == settings.end() || !pubkey->is_string()) return bad;
  out.pubkey = pubkey->get<std::string>();
  const auto require = settings.find("requireSignedVersion");
  if (require != settings.end()) {
    if (!require->is_boolean())
      return Error{"updater settings: \"requireSignedVersion\" must be true or false"};
    out.requireSignedVersion = require->get<bool>();
  }
  return out;
}

UpdaterPlugin::UpdaterPlugin(UpdaterOptions options) : options_(std::move(options)) {
  if (!options_.caFile) options_.caFile = config::buildUpdaterCaBundle();
}

Status UpdaterPlugin::initialize(shell::AppHandle& app, const nlohmann::json& settings) {
  auto parsed = parseUpdaterSettings(settings);
  if (!parsed) return Error{parsed.error()};
  settings_ = std::move(parsed.value());
  if (options_.endpoints) settings_.endpoints = *options_.endpoints;
  if (options_.pubkey) settings_.pubkey = *options_.pubkey;
  if (settings_.endpoints.empty()) return Error{"updater settings: no endpoint"};
  for (const auto& endpoint : settings_.endpoints) {
    if (endpoint.rfind("https://", 0) != 0) {
      return Error{"updater settings: the endpoint is not HTTPS: " + endpoint};
    }
  }
  auto key = parseMinisignPublicKey(settings_.pubkey);
  if (!key) return Error{"updater settings: invalid public key: " + key.error()};
  key_ = key.value();
  currentVersion_ = app.context().packageMetadata.version;
  return okStatus();
}

std::optional<shell::CommandResult> UpdaterPlugin::invoke(shell::AppHandle& app,
                                                          std::string_view command,
                                                          const shell::Json& args) {
  if (command == "check") return check();
  if (command == "download_and_install") return downloadAndInstall(app, args);
  return std::nullopt;
}

shell::CommandResult UpdaterPlugin::check() {
  std::string lastError = "no update endpoint";
  for (const auto& endpoint : settings_.endpoints) {
    HttpsRequest request;
    request.url = endpoint;
    request.caFile = options_.caFile;
    request.maxBytes = kMaxManifestBytes;
    request.totalTimeoutSeconds = 60;
    auto body = httpsGet(request);
    if (!body) {
      lastError = "could not fetch the update manifest from " + endpoint + ": " + body.error();
      continue;
    }
    auto release = parseManifest(body.value());
    if (!release) return Error{release.error()};
    if (release.value().version.compare(currentVersion_) <= 0) return shell::Json(nullptr);

    shell::Json answer = {
        {"rid", 0},
        {"currentVersion", currentVersion_.toString()},
        {"version", release.value().versionText},
        {"date", release.value().pubDate ? shell::Json(*release.value().pubDate) : shell::Json()},
        {"body", release.value().notes ? shell::Json(*release.value().notes) : shell::Json()},
        {"rawJson", release.value().raw},
    };
    std::lock_guard lock(mutex_);
    const std::uint32_t rid = nextRid_++;
    answer["rid"] = rid;
    pending_.emplace(rid, std::move(release.value()));
    return answer;
  }
  return Error{lastError};
}

Status UpdaterPlugin::verify(const Release& release, const std::string& installer) const {
  auto signature = parseMinisignSignature(release.signature);
  if (!signature) return Error{"the update's signature is unreadable: " + signature.error()};
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(installer.data());
  auto verified = verifyMinisign(key_, signature.value(), {bytes, installer.size()});
  if (!verified) return Error{"the update's signature is not valid: " + verified.error()};
  if (settings_.requireSignedVersion &&
      !namesVersion(signature.value().trustedComment, release.versionText)) {
    return Error{"the update's signature was not made for version " + release.versionText};
  }
  return okStatus();
}

shell::CommandResult UpdaterPlugin::downloadAndInstall(shell::AppHandle& app,
                                                       const shell::Json& args) {
  const shell::CommandArgs reader("download_and_install", args);
  auto onEvent = reader.requireString("onEvent");
  if (!onEvent) return Error{onEvent.error()};
  auto channel = channelId(onEvent.value());
  if (!channel) return Error{reader.invalidArgs("onEvent", channel.error())};
  auto rid = reader.requireU32("rid");
  if (!rid) return Error{rid.error()};

  Release release;
  {
    std::lock_guard lock(mutex_);
    const auto it = pending_.find(rid.value());
    if (it == pending_.end())
      return Error{"no pending update with id " + std::to_string(rid.value())};
    if (installing_) return Error{"an update is already being installed"};
    release = it->second;
    installing_ = true;
  }
  struct ClearInstalling {
    UpdaterPlugin* self;
    ~ClearInstalling() {
      std::lock_guard lock(self->mutex_);
      self->installing_ = false;
    }
  } clearInstalling{this};

  if (release.version.compare(currentVersion_) <= 0) {
    return Error{"version " + release.versionText + " is not newer than " +
                 currentVersion_.toString()};
  }

  const std::uint32_t id = channel.value();
  HttpsRequest request;
  request.url = release.url;
  request.caFile = options_.caFile;
  request.maxBytes = kMaxInstallerBytes;
  request.onStart = [&app, id](std::optional<std::uint64_t> length) {
    app.sendChannelMessage(
        id, {{"event", "Started"},
             {"data", {{"contentLength", length ? shell::Json(*length) : shell::Json()}}}});
  };
  request.onChunk = [&app, id](std::size_t length) {
    app.sendChannelMessage(id, {{"event", "Progress"}, {"data", {{"chunkLength", length}}}});
  };
  auto installer = httpsGet(request);
  if (!installer) return Error{"could not download the update: " + installer.error()};
  // An empty answer has no chunk, so "Started" has not gone out yet.
  if (installer.value().empty()) request.onStart(0);
  app.sendChannelMessage(id, {{"event", "Finished"}});
  app.closeChannel(id);

  auto verified = verify(release, installer.value());
  if (!verified) return Error{verified.error()};

  const auto* bytes = reinterpret_cast<const std::uint8_t*>(installer.value().data());
  auto file = storeInstaller({bytes, installer.value().size()},
                             "rivo-" + release.versionText + "-installer", options_.installBaseDir);
  if (!file) return Error{"could not keep the update: " + file.error()};
  std::error_code error;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  std::vector<std::string> installerArgs;
  if (!error) installerArgs = {"--relaunch", self.string()};
  auto started = startDetached(file.value(), installerArgs);
  if (!started) return Error{started.error()};
  app.exit(0);
  return shell::Json(nullptr);  // not reached: exit() ends the process
}

}  // namespace rivo::plugins::updater
