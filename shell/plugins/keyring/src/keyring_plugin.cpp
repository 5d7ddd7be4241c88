// The page keeps its session here (service "com.belura.rivo", user = storage key). Passwords are
// handed to the store byte for byte and never written anywhere else, nor logged.
#include "rivo/plugins/keyring_plugin.h"

#include <mutex>

#include "credential_attributes.h"
#include "read_ahead.h"
#include "rivo/shell/command_args.h"
#include "rivo/shell/start_trace.h"

namespace rivo::plugins {
namespace {

using shell::CommandResult;
using shell::Json;

constexpr std::string_view kNoEntry = "No matching entry found in secure storage";
// The service under which the page keeps its session; read ahead at start.
constexpr std::string_view kPageService = "com.belura.rivo";

class KeyringPlugin final : public shell::Plugin {
 public:
  KeyringPlugin(std::shared_ptr<platform::CredentialStore> store, keyring::ReadAhead::Now now)
      : store_(std::move(store)), readAhead_(std::move(now)) {}

  std::string_view name() const override { return "keyring"; }

  // Before the window exists: the page asks for its session as soon as it runs.
  Status initialize(shell::AppHandle& app, const nlohmann::json& settings) override {
    (void)app;
    (void)settings;
    std::lock_guard lock(storeMutex_);
    readAhead_.start(store_, std::string(kPageService));
    return okStatus();
  }

  std::optional<CommandResult> invoke(shell::AppHandle& app, std::string_view command,
                                      const Json& args) override {
    (void)app;
    const shell::CommandArgs reader(command, args);
    shell::traceStart("keyring-run", command);
    if (command == "get_password") return getPassword(reader);
    if (command == "set_password") return setPassword(reader);
    // A secret is the same entry read and written as bytes instead of text.
    if (command == "delete_password" || command == "delete_secret") return deletePassword(reader);
    if (command == "get_secret") return getSecret(reader);
    if (command == "set_secret") return setSecret(reader);
    return std::nullopt;
  }

 private:
  // Reads `service` and `user`, in that order, into the entry's key.
  static Result<platform::CredentialKey> readKey(const shell::CommandArgs& reader) {
    auto service = reader.requireString("service");
    if (!service) return Error{service.error()};
    auto user = reader.requireString("user");
    if (!user) return Error{user.error()};
    return keyring::credentialKey(service.value(), user.value());
  }

  CommandResult getPassword(const shell::CommandArgs& reader) {
    auto key = readKey(reader);
    if (!key) return Error{key.error()};
    if (auto refusal = keyring::attributeError(key.value(), nullptr)) return Error{*refusal};
    std::lock_guard lock(storeMutex_);
    auto found = read(key.value());
    // An entry that cannot be read counts as absent: the page then signs in again.
    if (!found || !found.value()) return Json(nullptr);
    return Json(*found.value());
  }

  CommandResult setPassword(const shell::CommandArgs& reader) {
    auto key = readKey(reader);
    if (!key) return Error{key.error()};
    auto password = reader.requireString("password");
    if (!password) return Error{password.error()};
    if (auto refusal = keyring::attributeError(key.value(), &password.value())) {
      return Error{*refusal};
    }
    std::lock_guard lock(storeMutex_);
    readAhead_.drop();
    auto stored = store_->write(key.value(), password.value(), key.value().target);
    if (!stored) return Error{stored.error()};
    return Json(nullptr);
  }

  CommandResult getSecret(const shell::CommandArgs& reader) {
    auto key = readKey(reader);
    if (!key) return Error{key.error()};
    if (auto refusal = keyring::attributeError(key.value(), nullptr)) return Error{*refusal};
    std::lock_guard lock(storeMutex_);
    auto found = read(key.value());
    if (!found || !found.value()) return Json(nullptr);
    Json bytes = Json::array();
    for (const char byte : *found.value()) bytes.push_back(static_cast<unsigned char>(byte));
    return bytes;
  }

  CommandResult setSecret(const shell::CommandArgs& reader) {
    auto key = readKey(reader);
    if (!key) return Error{key.error()};
    auto value = reader.requireValue("secret");
    if (!value) return Error{value.error()};
    std::string secret;
    if (!value.value().is_array())
      return Error{
          reader.invalidArgs("secret", shell::invalidTypeText(value.value(), "a sequence"))};
    for (const Json& item : value.value()) {
      if (!item.is_number_integer() || item.get<std::int64_t>() < 0 ||
          item.get<std::int64_t>() > 255)
        return Error{reader.invalidArgs("secret", shell::invalidTypeText(item, "u8"))};
      secret.push_back(static_cast<char>(item.get<std::int64_t>()));
    }
    if (auto refusal = keyring::attributeError(key.value(), nullptr)) return Error{*refusal};
    if (secret.size() > keyring::kMaxPasswordBytes)
      return Error{"Attribute 'secret' is longer than platform limit of " +
                   std::to_string(keyring::kMaxPasswordBytes) + " chars"};
    std::lock_guard lock(storeMutex_);
    readAhead_.drop();
    auto stored = store_->write(key.value(), secret, key.value().target);
    if (!stored) return Error{stored.error()};
    return Json(nullptr);
  }

  CommandResult deletePassword(const shell::CommandArgs& reader) {
    auto key = readKey(reader);
    if (!key) return Error{key.error()};
    if (auto refusal = keyring::attributeError(key.value(), nullptr)) return Error{*refusal};
    std::lock_guard lock(storeMutex_);
    readAhead_.drop();
    auto removed = store_->remove(key.value());
    if (!removed) return Error{removed.error()};
    if (!removed.value()) return Error{std::string(kNoEntry)};
    return Json(nullptr);
  }

  Result<std::optional<std::string>> read(const platform::CredentialKey& key) {
    if (auto early = readAhead_.find(key)) return std::move(*early);
    return store_->read(key);
  }

  std::shared_ptr<platform::CredentialStore> store_;
  keyring::ReadAhead readAhead_;
  // One store operation at a time: the page waits for each anyway, and libsecret's synchronous
  // calls are then never interleaved across worker threads.
  std::mutex storeMutex_;
};

}  // namespace

std::unique_ptr<shell::Plugin> makeKeyringPlugin(std::shared_ptr<platform::CredentialStore> store) {
  return std::make_unique<KeyringPlugin>(std::move(store), keyring::ReadAhead::Clock::now);
}

namespace keyring {

std::unique_ptr<shell::Plugin> makeKeyringPluginWithClock(
    std::shared_ptr<platform::CredentialStore> store, ReadAhead::Now now) {
  return std::make_unique<KeyringPlugin>(std::move(store), std::move(now));
}

}  // namespace keyring

}  // namespace rivo::plugins
