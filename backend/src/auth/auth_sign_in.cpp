// Signing in: the token endpoint's grants, by password and by a recovery code (PKCE). The refresh
// grant is in auth_refresh.cpp.
#include <chrono>

#include "auth_answers.h"
#include "auth_service.h"
#include "auth_sessions.h"
#include "crypto.h"
#include "rivo/ascii.h"

namespace rivo::backend {

using nlohmann::json;

DbResult<HttpResponse> AuthService::token(const HttpRequest& request, const json& body) {
  const std::string grant = queryText(request, "grant_type");
  if (grant == "password") return signInWithPassword(request, body);
  if (grant == "refresh_token") return refresh(body);
  if (grant == "pkce") return exchangeCode(body);
  return authError(400, "unsupported_grant_type", "Unsupported grant type");
}

DbResult<HttpResponse> AuthService::signInWithPassword(const HttpRequest& request,
                                                       const json& body) {
  const std::string email = ascii::toLower(bodyText(body, "email"));
  const std::string password = bodyText(body, "password");
  if (email.empty() || password.empty())
    return authError(400, "validation_failed", "Missing email or password");
  // Per client, whatever the addresses, so that one client's guesses cost a bounded number of
  // hashes; and per address and client, so that guesses from one place cannot lock the owner out
  // elsewhere. The places are taken before the check, so parallel guesses count too; a sign-in
  // that works gives them back, and one refused by the second limit gives back the first.
  const std::string clientKey = "sign-in-client:" + request.peer;
  if (!limiter_.take(clientKey, config_.signInAttemptsPerClientPerMinute, std::chrono::minutes(1)))
    return tooManyRequests();
  const std::string key = "sign-in:" + email + "|" + request.peer;
  if (!limiter_.take(key, config_.signInAttemptsPerMinute, std::chrono::minutes(1))) {
    limiter_.giveBack(clientKey);
    return tooManyRequests();
  }
  std::optional<std::string> userId;
  std::string hash = dummyHash_;
  bool confirmed = false;
  bool banned = false;
  {
    RIVO_TRY_ASSIGN(auto tx, Transaction::begin(pool_));
    RIVO_TRY_ASSIGN(
        const PgResult r,
        tx.exec("SELECT id, encrypted_password, email_confirmed_at IS NOT NULL, banned FROM "
                "auth.users WHERE lower(email) = $1",
                {email}));
    RIVO_TRY(tx.commit());
    if (r.rows() == 1) {
      userId = r.text(0, 0);
      hash = r.text(0, 1);
      confirmed = r.text(0, 2) == "t";
      banned = r.text(0, 3) == "t";
    }
  }
  // No connection is held while the hash is computed; an unknown address costs as much.
  const bool matches = verifyPassword(hash, password) && userId;
  if (!matches) return authError(400, "invalid_credentials", "Invalid login credentials");
  // Only someone who knows the password learns that the account was deactivated; to anyone else
  // it answers as a wrong password does.
  if (banned) return authError(400, "user_banned", "User is disabled");
  limiter_.giveBack(key);
  limiter_.giveBack(clientKey);
  if (!confirmed) return authError(400, "email_not_confirmed", "Email not confirmed");
  RIVO_TRY_ASSIGN(auto tx, Transaction::begin(pool_));
  RIVO_TRY(tx.exec("UPDATE auth.users SET last_sign_in_at = now() WHERE id = $1", {*userId}));
  return signedIn(tx, config_, clock_.now(), *userId);
}

DbResult<HttpResponse> AuthService::exchangeCode(const json& body) {
  const std::string code = bodyText(body, "auth_code");
  const std::string verifier = bodyText(body, "code_verifier");
  if (code.empty() || verifier.empty()) {
    return authError(400, "validation_failed",
                     "invalid request: both auth code and code verifier should be non-empty");
  }
  RIVO_TRY_ASSIGN(auto tx, Transaction::begin(pool_));
  RIVO_TRY_ASSIGN(const PgResult r,
                  tx.exec("SELECT user_id, code_challenge, code_challenge_method, expires_at < "
                          "now(), used_at IS NOT NULL "
                          "FROM auth.flow_codes WHERE code_hash = $1 FOR UPDATE",
                          {sha256Hex(code)}));
  if (r.rows() != 1 || r.text(0, 4) == "t") {
    return authError(404, "flow_state_not_found", "invalid flow state, no valid flow state found");
  }
  // Single use, whatever the outcome.
  RIVO_TRY(tx.exec("UPDATE auth.flow_codes SET used_at = now() WHERE code_hash = $1",
                   {sha256Hex(code)}));
  if (r.text(0, 3) == "t") {
    RIVO_TRY(tx.commit());
    return authError(400, "flow_state_expired", "Flow state has expired");
  }
  const auto challenge = r.optText(0, 1);
  const std::string method = ascii::toLower(r.optText(0, 2).value_or(""));
  // S256: the challenge is base64url(sha256(verifier)) without padding.
  const std::string computed = base64UrlEncode(sha256(verifier));
  if (!challenge || method != "s256" || !equalSecrets(*challenge, computed)) {
    RIVO_TRY(tx.commit());
    return authError(400, "bad_code_verifier",
                     "code challenge does not match previously saved code verifier");
  }
  return signedIn(tx, config_, clock_.now(), r.text(0, 0));
}

}  // namespace rivo::backend
