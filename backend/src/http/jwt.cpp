/*
 * Writes and checks compact JWTs: three base64url parts joined by dots, the last an HMAC-SHA256
 * over the first two. verifyJwt() goes from form to signature, then algorithm, then expiry, and
 * stops at the first failure. It returns the claims without judging any but exp, so role and
 * subject are left to the caller.
 */
#include "jwt.h"

#include "crypto.h"

namespace rivo::backend {

std::string signJwt(const nlohmann::json& claims, const std::string& secret) {
  const std::string head = base64UrlEncode(R"({"alg":"HS256","typ":"JWT"})");
  const std::string body = base64UrlEncode(claims.dump());
  const std::string signingInput = head + "." + body;
  return signingInput + "." + base64UrlEncode(hmacSha256(secret, signingInput));
}

Result<nlohmann::json> verifyJwt(const std::string& token, const std::string& secret,
                                 std::int64_t now) {
  const auto first = token.find('.');
  // When there is no first dot, second becomes npos as well, and one test covers both; a third dot
  // is refused too.
  const auto second = first == std::string::npos ? first : token.find('.', first + 1);
  if (second == std::string::npos || token.find('.', second + 1) != std::string::npos) {
    return Error{"JWT is malformed"};
  }
  const std::string signingInput = token.substr(0, second);
  auto sig = base64UrlDecode(token.substr(second + 1));
  // The signature covers the encoded text as received, and it is compared before any JSON is
  // parsed, so the parser only sees parts signed with this secret.
  if (!sig || !equalSecrets(sig.value(), hmacSha256(secret, signingInput))) {
    return Error{"JWT signature is invalid"};
  }
  auto head = base64UrlDecode(token.substr(0, first));
  auto body = base64UrlDecode(token.substr(first + 1, second - first - 1));
  if (!head || !body) return Error{"JWT is malformed"};
  const auto header = nlohmann::json::parse(head.value(), nullptr, false);
  // Unparsable text gives a discarded value, which is no object and so ends here too.
  if (!header.is_object() || header.value("alg", "") != "HS256")
    return Error{"JWT algorithm is not allowed"};
  auto claims = nlohmann::json::parse(body.value(), nullptr, false);
  if (!claims.is_object()) return Error{"JWT is malformed"};
  if (!claims.contains("exp") || !claims["exp"].is_number_integer())
    return Error{"JWT has no expiry"};
  // The second named by exp is already too late: with exp 1000, a token passes at 999 and fails at
  // 1000.
  if (claims["exp"].get<std::int64_t>() <= now) return Error{"JWT expired"};
  return claims;
}

}  // namespace rivo::backend
