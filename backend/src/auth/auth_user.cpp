// The signed-in user: reading it, and updating its metadata and password.
#include <chrono>

#include "auth_answers.h"
#include "auth_service.h"
#include "auth_sessions.h"
#include "crypto.h"

namespace rivo::backend {

using nlohmann::json;

namespace {

using Refusal = std::optional<HttpResponse>;

}  // namespace

DbResult<HttpResponse> AuthService::getUser(const HttpRequest& request, const json&) {
  RIVO_TRY_ASSIGN(auto tx, Transaction::begin(pool_));
  RIVO_TRY_ASSIGN(const SessionCheck check, requireSession(tx, request, config_, clock_.now()));
  // A refusal returns without a commit, which loses nothing because the check only reads.
  if (check.refusal) return *check.refusal;
  RIVO_TRY_ASSIGN(const json user, userJson(tx, check.identity.userId));
  RIVO_TRY(tx.commit());
  if (user.is_null()) return authError(404, "user_not_found", "User not found");
  return HttpResponse::json(200, user);
}

// Works in separate transactions: the session check, the password change and the metadata update.
// The password is therefore already changed when the metadata step fails, and no connection is
// held during the hashing between them.
DbResult<HttpResponse> AuthService::updateUser(const HttpRequest& request, const json& body) {
  // A null e-mail counts as absent, and so does a null password below. Refusing here comes first,
  // so that nothing else in the request is applied.
  if (body.contains("email") && !body["email"].is_null()) {
    return authError(422, "email_change_not_supported",
                     "Changing the e-mail address is not supported");
  }
  std::string userId;
  std::string sessionId;
  {
    RIVO_TRY_ASSIGN(auto tx, Transaction::begin(pool_));
    RIVO_TRY_ASSIGN(const SessionCheck check, requireSession(tx, request, config_, clock_.now()));
    if (check.refusal) return *check.refusal;
    RIVO_TRY(tx.commit());
    userId = check.identity.userId;
    sessionId = check.identity.sessionId;
  }
  if (body.contains("password") && !body["password"].is_null()) {
    RIVO_TRY_ASSIGN(const Refusal refused, changePassword(userId, sessionId, body["password"]));
    if (refused) return *refused;
  }
  RIVO_TRY_ASSIGN(auto tx, Transaction::begin(pool_));
  if (body.contains("data") && body["data"].is_object()) {
    // The || operator merges at the top level: {"a":1,"b":2} with {"b":3} gives {"a":1,"b":3}.
    // Keys left out stay, and a nested object is replaced as a whole.
    RIVO_TRY(tx.exec(
        "UPDATE auth.users SET raw_user_meta_data = raw_user_meta_data || $2::jsonb, updated_at = "
        "now() "
        "WHERE id = $1",
        {userId, body["data"].dump()}));
  }
  // Read after the update in the same transaction, so the answer shows the merged metadata.
  RIVO_TRY_ASSIGN(const json user, userJson(tx, userId));
  RIVO_TRY(tx.commit());
  return HttpResponse::json(200, user);
}

// An empty Refusal means that the password was changed and committed; a database error travels
// separately in the DbResult.
DbResult<Refusal> AuthService::changePassword(const std::string& userId,
                                              const std::string& sessionId, const json& value) {
  if (!value.is_string())
    return Refusal(authError(400, "validation_failed", "Password must be text"));
  const std::string password = value.get<std::string>();
  if (password.size() < 6) return Refusal(weakPassword());
  std::string current;
  {
    // Re-authentication is decided before the new password is compared with anything, so an
    // answer never tells a right guess of the current password from a wrong one.
    RIVO_TRY_ASSIGN(auto tx, Transaction::begin(pool_));
    // The second column is true when the sign-in is too old. With the clock at 10000 and a period
    // of 300 the boundary is 9700, so a last_auth_at of 9600 needs re-authentication and 9800 does
    // not. An ended session yields no row.
    RIVO_TRY_ASSIGN(
        const PgResult r,
        tx.exec("SELECT u.encrypted_password, s.last_auth_at < to_timestamp($3::bigint) - "
                "make_interval(secs => $4::int) "
                "FROM auth.users u JOIN auth.sessions s ON s.user_id = u.id "
                "WHERE u.id = $1 AND s.id = $2 AND s.ended_at IS NULL",
                {userId, sessionId, std::to_string(clock_.now()),
                 std::to_string(config_.reauthenticationSeconds)}));
    RIVO_TRY(tx.commit());
    if (r.rows() != 1) return Refusal(authError(404, "user_not_found", "User not found"));
    if (r.text(0, 1) == "t") {
      return Refusal(
          authError(400, "reauthentication_needed", "Password update requires reauthentication"));
    }
    current = r.text(0, 0);
  }
  // Counted per user across all their sessions, and taken before the comparison so that each try
  // at the current password uses up a place. It is not given back, even when the change is refused
  // below.
  if (!limiter_.take("password:" + userId, config_.passwordChangesPerHour, std::chrono::hours(1)))
    return Refusal(authError(429, "over_request_rate_limit", "Too many requests"));
  // The new password is checked against the old hash because salted hashes of equal passwords
  // differ and cannot be compared directly.
  if (verifyPassword(current, password)) {
    return Refusal(
        authError(422, "same_password", "New password should be different from the old password"));
  }
  auto hash = hashPassword(password);
  if (!hash) return Refusal(authError(500, "unexpected_failure", hash.error()));
  RIVO_TRY_ASSIGN(auto tx, Transaction::begin(pool_));
  // The session may have ended while the hashes were computed (the token was checked before).
  RIVO_TRY_ASSIGN(
      const PgResult changed,
      tx.exec("UPDATE auth.users u SET encrypted_password = $2, updated_at = now() WHERE u.id = $1 "
              "AND EXISTS (SELECT 1 FROM auth.sessions s WHERE s.id = $3 AND s.user_id = u.id AND "
              "s.ended_at IS NULL) RETURNING u.id",
              {userId, hash.value(), sessionId}));
  // No row means that the session ended or the user vanished in the meantime; the old password
  // stays.
  if (changed.rows() != 1) return Refusal(sessionNotFound());
  RIVO_TRY(tx.commit());
  return Refusal();
}

}  // namespace rivo::backend
