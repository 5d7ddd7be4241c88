/*
 * Serves the update commands a page can call: check() fetches a manifest and offers a newer
 * release, download() streams its installer to disk and verifies it, and install() starts it and
 * ends the process. The commands are linked by a resource id: check() stores a PendingUpdate in
 * the app's resource table and returns the id, and the later commands look it up again.
 * initialize() has to succeed first, since it sets the endpoints, the key and the current version
 * they read. download() records the installer's path only after verification, so install() refuses
 * an update that has not got that far.
 */
#include "rivo/plugins/updater/updater_plugin.h"

#include <charconv>
#include <mutex>
#include <sstream>

#include "https_client.h"
#include "installer_launch.h"
#include "rivo/config/plugin_settings.h"
#include "rivo/shell/command_args.h"

namespace rivo::plugins::updater {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMaxManifestBytes = 1024 * 1024;
constexpr std::size_t kMaxInstallerBytes = std::size_t{1} << 30;
constexpr std::string_view kChannelPrefix = "__CHANNEL__:";

// For destructors: a folder that cannot be removed is left to the temp cleaner.
void removeFolder(const fs::path& folder) noexcept {
  try {
    // With an error_code, remove_all reports file system errors there, but it can still throw when
    // memory runs out. The catch is needed because an exception leaving a noexcept function ends
    // the process.
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  } catch (...) {  // NOLINT(bugprone-empty-catch): out of memory while walking the folder
  }
}

// A release that check() offered, held by the page under its resource id until it closes it.
struct PendingUpdate final : shell::Resource {
  explicit PendingUpdate(Release offered) : release(std::move(offered)) {}
  // A copy would name the same folder, and the first of the two to go would remove it under the
  // other.
  PendingUpdate(const PendingUpdate&) = delete;
  PendingUpdate& operator=(const PendingUpdate&) = delete;

  Release release;
  // Guards busy, installer and folder. The release is read without it, because it is set in the
  // constructor and not changed afterwards.
  std::mutex mutex;
  bool busy = false;                  // a download or start is under way
  std::optional<fs::path> installer;  // downloaded and verified
  std::optional<fs::path> folder;     // the private folder the installer is kept in

  // Runs when the last shared_ptr goes, so a command that still holds the update keeps the folder
  // even after the page has closed the id.
  ~PendingUpdate() override {
    if (folder) removeFolder(*folder);
  }
};

// Marks the update busy for one command; another command on it meanwhile is refused.
class Busy {
 public:
  static Result<Busy> take(const std::shared_ptr<PendingUpdate>& update) {
    // The test and the set happen under one lock, so two downloads cannot both find busy false.
    std::lock_guard lock(update->mutex);
    if (update->busy) return Error{"an update is already being installed"};
    update->busy = true;
    return Busy(update);
  }
  // Moving leaves the source's pointer empty, and its destructor then does nothing. The flag is
  // therefore cleared once, by the object that ends up holding the update.
  Busy(Busy&& other) noexcept : update_(std::move(other.update_)) {}
  Busy& operator=(Busy&&) = delete;
  ~Busy() {
    if (!update_) return;
    // The lock is released at the end of this body, before update_ gives up what may be the last
    // reference to the mutex.
    std::lock_guard lock(update_->mutex);
    update_->busy = false;
  }

 private:
  explicit Busy(std::shared_ptr<PendingUpdate> update) : update_(std::move(update)) {}
  std::shared_ptr<PendingUpdate> update_;
};

// Takes the prefix followed by decimal digits and nothing else: "__CHANNEL__:77" gives 77, while
// "__CHANNEL__:", "__CHANNEL__:-1" and "__CHANNEL__:7x" are refused.
Result<std::uint32_t> channelId(const std::string& value) {
  if (value.rfind(kChannelPrefix, 0) != 0) return Error{"not a channel: " + value};
  const std::string_view digits = std::string_view(value).substr(kChannelPrefix.size());
  std::uint32_t id = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
  // from_chars stops at the first character that is not a digit without calling it an error, so
  // "7x" is caught by comparing the end. A number above 4294967295 is caught by the error code.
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
    // Whole words are compared, so a comment with "version:1.1.0-beta" does not pass for version
    // 1.1.0.
    if (word == "version:" + version) return true;
  }
  return false;
}

// The shared_ptr handed back keeps the update alive for the rest of the command, even if the page
// closes its id meanwhile.
Result<std::shared_ptr<PendingUpdate>> pendingUpdate(shell::AppHandle& app,
                                                     const shell::CommandArgs& reader) {
  auto rid = reader.requireU32("rid");
  if (!rid) return Error{rid.error()};
  if (auto update = app.resources().get<PendingUpdate>(rid.value())) return update;
  return Error{"no pending update with id " + std::to_string(rid.value())};
}

}  // namespace

// Checks only that the fields are there and have the right type. Addresses, an empty list and the
// key itself are left to initialize(), because the options may still replace them.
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
  // This key is optional: when it is absent the default in UpdaterSettings stands, but a value of
  // another type is an error and not ignored.
  if (require != settings.end()) {
    if (!require->is_boolean())
      return Error{"updater settings: \"requireSignedVersion\" must be true or false"};
    out.requireSignedVersion = require->get<bool>();
  }
  return out;
}

UpdaterPlugin::UpdaterPlugin(UpdaterOptions options) : options_(std::move(options)) {
  // Only fills a gap: a CA file given by the caller, as the tests do, is kept.
  if (!options_.caFile) options_.caFile = config::buildUpdaterCaBundle();
}

Status UpdaterPlugin::initialize(shell::AppHandle& app, const nlohmann::json& settings) {
  auto parsed = parseUpdaterSettings(settings);
  if (!parsed) return Error{parsed.error()};
  settings_ = std::move(parsed.value());
  // The options replace the settings before the checks below, so an override has to meet the same
  // rules. The settings must parse even when both values are overridden.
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

shell::CommandThread UpdaterPlugin::threadOf(std::string_view command) const {
  // The network may take its time: a manifest up to a minute, an installer as long as it takes.
  if (command == "check" || command == "download" || command == "download_and_install") {
    return shell::CommandThread::Blocking;
  }
  return shell::CommandThread::Worker;
}

// An empty optional means the command is not one of this plugin's; a command that failed comes
// back as an Error inside the optional.
std::optional<shell::CommandResult> UpdaterPlugin::invoke(shell::AppHandle& app,
                                                          std::string_view command,
                                                          const shell::Json& args) {
  if (command == "check") return check(app);
  if (command == "download") return download(app, command, args);
  if (command == "install") return install(app, command, args);
  if (command == "download_and_install") {
    // Both steps get the outer command's name, so their argument errors speak of
    // download_and_install. A failed download returns at once and nothing is started.
    auto downloaded = download(app, command, args);
    if (!downloaded) return downloaded;
    return install(app, command, args);
  }
  return std::nullopt;
}

// Only a failed fetch moves on to the next endpoint. The first manifest that arrives decides: an
// unreadable one is an error, and one without an update gives null, without asking the others.
shell::CommandResult UpdaterPlugin::check(shell::AppHandle& app) {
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
    // Neither an older release nor one that offers nothing for this build is an update.
    if (release.value().version.compare(currentVersion_) <= 0 || !release.value().installer)
      return shell::Json(nullptr);

    // The release is moved into the stored update, so the reply has to read its fields from there
    // and no longer from the local result.
    auto update = std::make_shared<PendingUpdate>(std::move(release).value());
    const Release& offered = update->release;
    // A missing date or text is sent as null, so the page finds the same keys in every offer.
    return shell::Json{
        {"rid", app.resources().add(update)},
        {"currentVersion", currentVersion_.toString()},
        {"version", offered.versionText},
        {"date", offered.pubDate ? shell::Json(*offered.pubDate) : shell::Json()},
        {"body", offered.notes ? shell::Json(*offered.notes) : shell::Json()},
        {"rawJson", offered.raw},
    };
  }
  return Error{lastError};
}

// Expects release.installer to be set, which holds for the updates check() stores. The signature
// is checked before the version, so the trusted comment is not relied on until it has been
// verified itself.
Status UpdaterPlugin::verify(const Release& release, const fs::path& installer) const {
  auto signature = parseMinisignSignature(release.installer->signature);
  if (!signature) return Error{"the update's signature is unreadable: " + signature.error()};
  auto verified = verifyMinisignFile(key_, signature.value(), installer);
  if (!verified) return Error{"the update's signature is not valid: " + verified.error()};
  // A signature over the file alone would also fit an older installer listed under a newer version
  // number. The version in the signed comment ties the two together.
  if (settings_.requireSignedVersion &&
      !namesVersion(signature.value().trustedComment, release.versionText)) {
    return Error{"the update's signature was not made for version " + release.versionText};
  }
  return okStatus();
}

shell::CommandResult UpdaterPlugin::download(shell::AppHandle& app, std::string_view command,
                                             const shell::Json& args) {
  const shell::CommandArgs reader(command, args);
  auto onEvent = reader.requireString("onEvent");
  if (!onEvent) return Error{onEvent.error()};
  auto channel = channelId(onEvent.value());
  if (!channel) return Error{reader.invalidArgs("onEvent", channel.error())};
  // The page's channel ends with this command, however it ends.
  struct CloseChannel {
    shell::AppHandle& app;
    std::uint32_t id;
    ~CloseChannel() { app.closeChannel(id); }
  } closeChannel{app, channel.value()};
  // Locals go in reverse order: first the file, then its folder unless kept, then the busy mark,
  // and the channel last, after the last message has been sent.
  auto update = pendingUpdate(app, reader);
  if (!update) return Error{update.error()};
  auto busy = Busy::take(update.value());
  if (!busy) return Error{busy.error()};
  PendingUpdate& pending = *update.value();
  const Release& release = pending.release;
  if (release.version.compare(currentVersion_) <= 0) {
    return Error{"version " + release.versionText + " is not newer than " +
                 currentVersion_.toString()};
  }

  // The installer goes straight into a file of its own folder, never into memory as a whole.
  auto folder = makePrivateDirectory(options_.installBaseDir);
  if (!folder) return Error{"could not keep the update: " + folder.error()};
  struct RemoveUnlessKept {
    std::optional<fs::path> folder;
    ~RemoveUnlessKept() {
      if (folder) removeFolder(*folder);
    }
  } cleanup{folder.value()};
  auto file =
      InstallerFile::create(folder.value() / ("rivo-" + release.versionText + "-installer"));
  if (!file) return Error{"could not keep the update: " + file.error()};

  // The callbacks copy the id and refer to app, file and anyBytes, which all outlive the
  // httpsGet() call that uses them.
  const std::uint32_t id = channel.value();
  HttpsRequest request;
  request.url = release.installer->url;
  request.caFile = options_.caFile;
  request.maxBytes = kMaxInstallerBytes;
  // The length is optional; when it is not known, contentLength is sent as null.
  request.onStart = [&app, id](std::optional<std::uint64_t> length) {
    app.sendChannelMessage(
        id, {{"event", "Started"},
             {"data", {{"contentLength", length ? shell::Json(*length) : shell::Json()}}}});
  };
  request.onChunk = [&app, id](std::size_t length) {
    app.sendChannelMessage(id, {{"event", "Progress"}, {"data", {{"chunkLength", length}}}});
  };
  bool anyBytes = false;
  request.sink = [&file, &anyBytes](std::string_view bytes) {
    anyBytes = true;
    return file.value().append(bytes);
  };
  auto received = httpsGet(request);
  if (!received) return Error{"could not download the update: " + received.error()};
  // An empty answer has no chunk, so "Started" has not gone out yet.
  if (!anyBytes) request.onStart(0);
  // "Finished" tells only that the transfer is over. Verification follows, so the page must wait
  // for the command's result to know that the update can be installed.
  app.sendChannelMessage(id, {{"event", "Finished"}});
  if (auto kept = file.value().keep(); !kept)
    return Error{"could not keep the update: " + kept.error()};

  // Reads the file back by its path, so the writing has to be over by now. On failure cleanup
  // removes the folder and an earlier verified download stays in place.
  auto verified = verify(release, file.value().path());
  if (!verified) return Error{verified.error()};
  std::lock_guard lock(pending.mutex);
  if (pending.folder) removeFolder(*pending.folder);  // an earlier download of the same update
  // Hands the folder over to the update. A plain move would leave cleanup.folder holding an empty
  // path instead of no value, so exchange resets it and the guard leaves the folder alone.
  pending.folder = std::exchange(cleanup.folder, std::nullopt);
  pending.installer = file.value().path();
  return shell::Json(nullptr);
}

shell::CommandResult UpdaterPlugin::install(shell::AppHandle& app, std::string_view command,
                                            const shell::Json& args) {
  const shell::CommandArgs reader(command, args);
  auto update = pendingUpdate(app, reader);
  if (!update) return Error{update.error()};
  std::optional<fs::path> installer;
  {
    // download() replaces the path under this mutex, so it is copied here and used after the lock
    // is released.
    std::lock_guard lock(update.value()->mutex);
    installer = update.value()->installer;
  }
  if (!installer) return Error{"the update has not been downloaded"};
  std::error_code error;
  const auto self = fs::read_symlink("/proc/self/exe", error);
  std::vector<std::string> installerArgs;
  // Tells the installer which executable to start again. If the link cannot be read, the installer
  // is still started, just without "--relaunch".
  if (!error) installerArgs = {"--relaunch", self.string()};
  // The process ends only after the installer has started; a failed start is reported to the page
  // and the app goes on running.
  auto started = startDetached(*installer, installerArgs);
  if (!started) return Error{started.error()};
  app.exit(0);
  return shell::Json(nullptr);  // not reached: exit() ends the process
}

}  // namespace rivo::plugins::updater
