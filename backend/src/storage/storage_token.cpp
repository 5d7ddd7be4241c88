#include "storage_token.h"

#include <charconv>

#include "crypto.h"

namespace rivo::backend {
namespace {

// NUL cannot occur in bucket ids or object names, so the fields cannot run into each other.
std::string signedText(const std::string& bucket, const std::string& name, std::int64_t exp) {
  std::string text = "object-link";
  text += '\0';
  text += bucket;
  text += '\0';
  text += name;
  text += '\0';
  text += std::to_string(exp);
  return text;
}

}  // namespace

std::string signObjectToken(const std::string& secret, const std::string& bucket,
                            const std::string& name, std::int64_t expiresAt) {
  return std::to_string(expiresAt) + "." +
         base64UrlEncode(hmacSha256(secret, signedText(bucket, name, expiresAt)));
}

TokenCheck checkObjectToken(const std::string& secret, const std::string& bucket,
                            const std::string& name, const std::string& token, std::int64_t now) {
  const auto dot = token.find('.');
  if (dot == std::string::npos || dot == 0 || dot > 18) return TokenCheck::invalid;
  std::int64_t exp = 0;
  const char* begin = token.data();
  const auto [end, ec] = std::from_chars(begin, begin + dot, exp);
  if (ec != std::errc{} || end != begin + dot || exp < 0) return TokenCheck::invalid;
  // Comparing the whole token also rejects other spellings of the same expiry ("007").
  if (!equalSecrets(token, signObjectToken(secret, bucket, name, exp))) return TokenCheck::invalid;
  return now < exp ? TokenCheck::valid : TokenCheck::expired;
}

}  // namespace rivo::backend
