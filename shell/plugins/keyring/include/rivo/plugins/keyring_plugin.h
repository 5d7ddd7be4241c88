#pragma once
// The credential-store plugin "keyring": get_password, set_password and delete_password.
#include <memory>

#include "rivo/platform/credential_store.h"
#include "rivo/shell/plugin.h"

namespace rivo::plugins {

// `store` defaults to the desktop's Secret Service.
std::unique_ptr<shell::Plugin> makeKeyringPlugin(
    std::shared_ptr<platform::CredentialStore> store = platform::makeSecretServiceStore());

}  // namespace rivo::plugins
