/*
 * Creates sessions, issues their tokens and checks bearer tokens, all inside a transaction that
 * the caller opened. A sign-in runs through signedIn(), which inserts the session, has
 * sessionJson() store a refresh token, has tokensJson() sign the access token, and commits. The
 * other functions leave the commit to their caller. Requests with an existing token go through
 * requireSession(), which reports a refusal as a value and keeps the error path for the database.
 */
#include "auth_sessions.h"

#include "auth_answers.h"
#include "crypto.h"
#include "jwt.h"

namespace rivo::backend {

using nlohmann::json;

namespace {

// The object is cast to text so that userJson() can parse it from a single column.
constexpr const char* kUserJsonSql = R"(
SELECT json_build_object('id', u.id, 'aud', 'authenticated', 'role', 'authenticated', 'email', u.email,
  'email_confirmed_at', u.email_confirmed_at, 'confirmed_at', u.email_confirmed_at,
  'last_sign_in_at', u.last_sign_in_at,
  'app_metadata', json_build_object('provider', 'email', 'providers', json_build_array('email')),
  'user_metadata', u.raw_user_meta_data, 'identities', '[]'::json,
  'created_at', u.created_at, 'updated_at', u.updated_at, 'is_anonymous', false)::text
FROM auth.users u WHERE u.id = $1)";

// last_auth_at starts at the sign-in; changePassword() measures its re-authentication period from
// it.
DbResult<std::string> newSession(Transaction& tx, const std::string& userId) {
  RIVO_TRY_ASSIGN(
      auto r,
      tx.exec("INSERT INTO auth.sessions (user_id, last_auth_at) VALUES ($1, now()) RETURNING id",
              {userId}));
  return r.text(0, 0);
}

}  // namespace

DbResult<json> userJson(Transaction& tx, const std::string& userId) {
  RIVO_TRY_ASSIGN(auto r, tx.exec(kUserJsonSql, {userId}));
  return r.rows() == 1 ? json::parse(r.text(0, 0)) : json();
}

DbResult<json> tokensJson(Transaction& tx, const GatewayConfig& config, std::int64_t now,
                          const std::string& userId, const std::string& sessionId,
                          const std::string& refreshToken) {
  // The user must exist in this transaction: userJson() gives null for an unknown id, and value()
  // below throws on anything but an object.
  RIVO_TRY_ASSIGN(const json user, userJson(tx, userId));
  // With now 1000 and a lifetime of 3600, exp is 4600; the client gets both the length
  // (expires_in) and the instant (expires_at).
  const std::int64_t exp = now + config.jwtLifetimeSeconds;
  const json claims = {{"aud", "authenticated"},
                       {"exp", exp},
                       {"iat", now},
                       {"iss", config.publicUrl + "/auth/v1"},
                       {"sub", userId},
                       {"email", user.value("email", "")},
                       {"role", "authenticated"},
                       {"aal", "aal1"},
                       {"session_id", sessionId},
                       {"is_anonymous", false}};
  return json{{"access_token", signJwt(claims, config.jwtSecret)},
              {"token_type", "bearer"},
              {"expires_in", config.jwtLifetimeSeconds},
              {"expires_at", exp},
              {"refresh_token", refreshToken},
              {"user", user}};
}

DbResult<json> sessionJson(Transaction& tx, const GatewayConfig& config, std::int64_t now,
                           const std::string& userId, const std::string& sessionId,
                           const std::optional<std::string>& parentHash) {
  const std::string refreshToken = randomToken(32);
  // Only the hash is stored, so the plain token exists just in the answer. parent_hash is null for
  // the first token of a session.
  RIVO_TRY(tx.exec(
      "INSERT INTO auth.refresh_tokens (token_hash, session_id, parent_hash) VALUES ($1, $2, $3)",
      {sha256Hex(refreshToken), sessionId, parentHash}));
  return tokensJson(tx, config, now, userId, sessionId, refreshToken);
}

DbResult<HttpResponse> signedIn(Transaction& tx, const GatewayConfig& config, std::int64_t now,
                                const std::string& userId) {
  RIVO_TRY_ASSIGN(const std::string sessionId, newSession(tx, userId));
  RIVO_TRY_ASSIGN(const json session,
                  sessionJson(tx, config, now, userId, sessionId, std::nullopt));
  // Committed before the answer goes out, so a client does not receive tokens of a session that
  // was never stored.
  RIVO_TRY(tx.commit());
  return HttpResponse::json(200, session);
}

DbResult<SessionCheck> requireSession(Transaction& tx, const HttpRequest& request,
                                      const GatewayConfig& config, std::int64_t now) {
  auto id = identify(request, config, now);
  if (!id) {
    return SessionCheck{
        authError(403, "bad_jwt",
                  "invalid JWT: unable to parse or verify signature, " + id.error().message),
        {}};
  }
  // A request can pass identify() and still name no user; that is a 401, while a token that fails
  // verification is a 403.
  if (!id.value().signedIn()) {
    return SessionCheck{
        authError(401, "no_authorization", "This endpoint requires a valid Bearer token"), {}};
  }
  // A signed token stays valid until it expires, so this lookup is what makes a sign-out take
  // effect at once.
  RIVO_TRY_ASSIGN(
      auto r,
      tx.exec("SELECT 1 FROM auth.sessions WHERE id = $1 AND user_id = $2 AND ended_at IS NULL",
              {id.value().sessionId, id.value().userId}));
  if (r.rows() != 1) return SessionCheck{sessionNotFound(), {}};
  return SessionCheck{std::nullopt, id.value()};
}

}  // namespace rivo::backend
