#pragma once
// Tokens of signed download addresses: "<expiry>.<mac>", the mac an HMAC-SHA-256 over bucket,
// object name and expiry (seconds since the epoch).
#include <cstdint>
#include <string>

namespace rivo::backend {

std::string signObjectToken(const std::string& secret, const std::string& bucket,
                            const std::string& name, std::int64_t expiresAt);

enum class TokenCheck { valid, invalid, expired };

// Forged or malformed tokens are `invalid`, whatever expiry they claim; a genuine token is
// `expired` from its expiry second on.
TokenCheck checkObjectToken(const std::string& secret, const std::string& bucket,
                            const std::string& name, const std::string& token, std::int64_t now);

}  // namespace rivo::backend
