#pragma once
// The few cryptographic primitives the gateway needs, all through libsodium.
#include <string>

#include "rivo/result.h"

namespace rivo::backend {

// Must run once before any other function here.
Status initCrypto();

// A random secret of `bytes` bytes in unpadded base64url.
std::string randomToken(std::size_t bytes = 32);
std::string sha256(const std::string& data);  // raw 32 bytes
std::string sha256Hex(const std::string& data);
std::string base64UrlEncode(const std::string& data);
Result<std::string> base64UrlDecode(const std::string& text);
std::string hmacSha256(const std::string& key, const std::string& data);
// Constant-time comparison of two texts.
bool equalSecrets(const std::string& a, const std::string& b);

// Argon2id in libsodium's self-describing string form.
Result<std::string> hashPassword(const std::string& password);
bool verifyPassword(const std::string& hash, const std::string& password);

}  // namespace rivo::backend
