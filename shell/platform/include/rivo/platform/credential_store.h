#pragma once
// The desktop's credential store (on Linux the Secret Service). Secrets are opaque bytes here;
// the keyring plugin decides their encoding. Implementations never log secrets.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rivo/result.h"

namespace rivo::platform {

// One entry is found by all three attributes together. Attribute texts are valid UTF-8 without NUL.
struct CredentialKey {
  std::string service;
  std::string user;
  std::string target;
};

struct StoredCredential {
  CredentialKey key;
  std::string secret;
};

class CredentialStore {
 public:
  virtual ~CredentialStore() = default;

  // The secret, nothing when there is no entry, or the store's error text.
  virtual Result<std::optional<std::string>> read(const CredentialKey& key) = 0;
  // Creates or replaces the entry.
  virtual Status write(const CredentialKey& key, const std::string& secret,
                       const std::string& label) = 0;
  // True when an entry was removed, false when there was none.
  virtual Result<bool> remove(const CredentialKey& key) = 0;
  // Every entry of `service` with its secret, in one search; an error where that cannot be told
  // completely (a locked entry, two entries under one key, or a store without the search).
  virtual Result<std::vector<StoredCredential>> readService(const std::string& service) {
    (void)service;
    return Error{"this store cannot read a whole service"};
  }
};

// Error texts of a store failure: the store answered with an error, or could not be reached
// (no Secret Service on the session bus, or the collection stays locked).
std::string storeFailureText(const std::string& detail);
std::string storeAccessText(const std::string& detail);

// The Secret Service of the session bus, entries in the default collection.
std::unique_ptr<CredentialStore> makeSecretServiceStore();

}  // namespace rivo::platform
