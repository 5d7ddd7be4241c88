// CredentialStore over the Secret Service (libsecret). Secrets travel as bytes so that every value
// the keyring hands over comes back unchanged.
#include <libsecret/secret.h>

#include <memory>
#include <set>
#include <utility>

#include "rivo/platform/credential_store.h"

namespace rivo::platform {
namespace {

// With SECRET_SCHEMA_NONE the schema name takes part in matching, so changing it would hide
// entries already stored. The attribute names must equal the keys used in attributesOf and
// readService. The null name ends the list.
const SecretSchema* credentialSchema() {
  static const SecretSchema schema = {
      .name = "com.belura.rivo.Credential",
      .flags = SECRET_SCHEMA_NONE,
      .attributes = {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                     {"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
                     {"target", SECRET_SCHEMA_ATTRIBUTE_STRING},
                     {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
      .reserved = 0,
      .reserved1 = nullptr,
      .reserved2 = nullptr,
      .reserved3 = nullptr,
      .reserved4 = nullptr,
      .reserved5 = nullptr,
      .reserved6 = nullptr,
      .reserved7 = nullptr,
  };
  return &schema;
}

struct HashTableDeleter {
  void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};
struct ErrorDeleter {
  void operator()(GError* error) const { g_error_free(error); }
};
struct ValueDeleter {
  void operator()(SecretValue* value) const { secret_value_unref(value); }
};
// Frees the list nodes and drops the reference held on each item.
struct ItemListDeleter {
  void operator()(GList* items) const { g_list_free_full(items, g_object_unref); }
};
struct ServiceDeleter {
  void operator()(SecretService* service) const { g_object_unref(service); }
};
using Attributes = std::unique_ptr<GHashTable, HashTableDeleter>;
using ItemList = std::unique_ptr<GList, ItemListDeleter>;
using ServicePtr = std::unique_ptr<SecretService, ServiceDeleter>;
using ErrorPtr = std::unique_ptr<GError, ErrorDeleter>;
using ValuePtr = std::unique_ptr<SecretValue, ValueDeleter>;

// The table borrows the key's strings; it must not outlive `key`.
Attributes attributesOf(const CredentialKey& key) {
  // Created without destroy functions, so the table frees neither its literal keys nor the
  // borrowed values.
  Attributes table(g_hash_table_new(g_str_hash, g_str_equal));
  g_hash_table_insert(table.get(), const_cast<char*>("service"),
                      const_cast<char*>(key.service.c_str()));
  g_hash_table_insert(table.get(), const_cast<char*>("user"), const_cast<char*>(key.user.c_str()));
  g_hash_table_insert(table.get(), const_cast<char*>("target"),
                      const_cast<char*>(key.target.c_str()));
  return table;
}

// No service on the bus, no bus, or a collection that stays locked: the store is out of reach.
bool isAccessError(const GError* error) {
  // Among libsecret's own errors only a locked collection counts as out of reach; the others are
  // reported as store failures.
  if (error->domain == SECRET_ERROR) return error->code == SECRET_ERROR_IS_LOCKED;
  if (error->domain == G_IO_ERROR) return true;  // no session bus connection
  if (error->domain == G_DBUS_ERROR) {
    // These codes mean that nobody owns the service name, the service could not be started, or
    // access was refused. Any other D-Bus error, such as a missing reply, came after that stage
    // and counts as a failure.
    switch (error->code) {
      case G_DBUS_ERROR_SERVICE_UNKNOWN:
      case G_DBUS_ERROR_NAME_HAS_NO_OWNER:
      case G_DBUS_ERROR_NO_SERVER:
      case G_DBUS_ERROR_SPAWN_EXEC_FAILED:
      case G_DBUS_ERROR_SPAWN_FAILED:
      case G_DBUS_ERROR_SPAWN_CHILD_EXITED:
      case G_DBUS_ERROR_ACCESS_DENIED:
      case G_DBUS_ERROR_AUTH_FAILED:
        return true;
      default:
        return false;
    }
  }
  return false;
}

// Frees `raw`, which must not be null, and picks the error prefix from its domain and code. The
// detail is copied first because the text belongs to the GError.
Error storeError(GError* raw) {
  ErrorPtr error(raw);
  const std::string detail = error->message ? error->message : "unknown error";
  return Error{isAccessError(error.get()) ? storeAccessText(detail) : storeFailureText(detail)};
}

// Holds no state of its own: each call builds its attributes afresh and blocks the calling thread
// until the service has answered.
class SecretServiceStore final : public CredentialStore {
 public:
  Result<std::optional<std::string>> read(const CredentialKey& key) override {
    auto attributes = attributesOf(key);
    GError* error = nullptr;
    ValuePtr value(
        secret_password_lookupv_binary_sync(credentialSchema(), attributes.get(), nullptr, &error));
    // The error has to be tested before the value, since a null value alone means that no entry
    // matched. Swapping the checks would report a failure as a missing entry.
    if (error) return storeError(error);
    if (!value) return std::optional<std::string>{};
    gsize length = 0;
    // The bytes belong to `value`, so they are copied before it is released. Using the length
    // keeps embedded NULs: a three-byte secret "a", NUL, "b" comes back as three bytes.
    const gchar* bytes = secret_value_get(value.get(), &length);
    return std::optional<std::string>{std::string(bytes, length)};
  }

  Status write(const CredentialKey& key, const std::string& secret,
               const std::string& label) override {
    auto attributes = attributesOf(key);
    // The explicit size stops libsecret from measuring the secret as a C string, which would cut
    // it at the first NUL.
    ValuePtr value(
        secret_value_new(secret.data(), static_cast<gssize>(secret.size()), "text/plain"));
    GError* error = nullptr;
    const gboolean stored = secret_password_storev_binary_sync(
        credentialSchema(), attributes.get(), SECRET_COLLECTION_DEFAULT, label.c_str(), value.get(),
        nullptr, &error);
    if (error) return storeError(error);
    if (!stored) return Error{storeFailureText("the entry was not stored")};
    return okStatus();
  }

  // Returns all entries or an error, never a partial list: a locked, unreadable or duplicate entry
  // discards what was collected so far.
  Result<std::vector<StoredCredential>> readService(const std::string& service) override {
    GError* error = nullptr;
    // The open session is what secrets are transferred over when the search loads them.
    ServicePtr secrets(secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error));
    if (error) return storeError(error);
    // Only the service is given, so entries with any user and target match. The table borrows
    // `service`, which outlives it.
    Attributes attributes(g_hash_table_new(g_str_hash, g_str_equal));
    g_hash_table_insert(attributes.get(), const_cast<char*>("service"),
                        const_cast<char*>(service.c_str()));
    // Locked entries are found too (no unlock prompt here); their secrets are not loaded.
    ItemList items(secret_service_search_sync(
        secrets.get(), credentialSchema(), attributes.get(),
        static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_LOAD_SECRETS), nullptr,
        &error));
    if (error) return storeError(error);
    std::vector<StoredCredential> found;
    std::set<std::pair<std::string, std::string>> keys;
    // An empty result is a null list, so the loop is skipped and an empty vector is returned as
    // success.
    for (GList* at = items.get(); at != nullptr; at = at->next) {
      auto* item = SECRET_ITEM(at->data);
      // Tested before the secret is fetched, because a locked item has none loaded and would
      // otherwise be reported as unreadable instead of out of reach.
      if (secret_item_get_locked(item)) return Error{storeAccessText("an entry is locked")};
      // `user` and `target` point into this table, so it must live until both have been copied
      // into `found`.
      Attributes itemAttributes(secret_item_get_attributes(item));
      const auto* user =
          static_cast<const char*>(g_hash_table_lookup(itemAttributes.get(), "user"));
      const auto* target =
          static_cast<const char*>(g_hash_table_lookup(itemAttributes.get(), "target"));
      ValuePtr value(secret_item_get_secret(item));
      if (user == nullptr || target == nullptr || !value)
        return Error{storeFailureText("an entry could not be read")};
      // The service is the same for all results, so user and target suffice to tell keys apart. A
      // second entry with the same pair makes emplace return false.
      if (!keys.emplace(user, target).second)
        return Error{storeFailureText("two entries share one key")};
      gsize length = 0;
      const gchar* bytes = secret_value_get(value.get(), &length);
      found.push_back({{service, user, target}, std::string(bytes, length)});
    }
    return found;
  }

  Result<bool> remove(const CredentialKey& key) override {
    auto attributes = attributesOf(key);
    GError* error = nullptr;
    const gboolean removed =
        secret_password_clearv_sync(credentialSchema(), attributes.get(), nullptr, &error);
    // Without an error, FALSE means that no entry matched, which is an answer and not a failure.
    if (error) return storeError(error);
    return removed != FALSE;
  }
};

}  // namespace

std::string storeFailureText(const std::string& detail) {
  return "Platform secure storage failure: " + detail;
}

std::string storeAccessText(const std::string& detail) {
  return "Couldn't access platform secure storage: " + detail;
}

std::unique_ptr<CredentialStore> makeSecretServiceStore() {
  return std::make_unique<SecretServiceStore>();
}

}  // namespace rivo::platform
