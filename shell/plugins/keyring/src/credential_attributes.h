#pragma once
// The attribute checks of one credential, with the store's limits and refusal texts. Texts arrive
// as WTF-8: UTF-8 that may also carry lone UTF-16 surrogates (the page's strings can hold them).
#include <optional>
#include <string>
#include <string_view>

#include "rivo/platform/credential_store.h"

namespace rivo::plugins::keyring {

inline constexpr std::size_t kMaxTargetChars = 32767;
inline constexpr std::size_t kMaxUserChars = 513;
inline constexpr std::size_t kMaxPasswordBytes = 2560;  // as UTF-16

// True for UTF-8 that holds neither NUL nor surrogates: what a store attribute may carry.
bool isPlainUtf8(std::string_view text);

// The entry of (service, user): target = user + "." + service.
platform::CredentialKey credentialKey(std::string_view service, std::string_view user);

// The refusal text when the attributes (and the password, when given) break a limit.
std::optional<std::string> attributeError(const platform::CredentialKey& key,
                                          const std::string* password);

}  // namespace rivo::plugins::keyring
