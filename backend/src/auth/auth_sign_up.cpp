// Signing up: the account, then either the confirmation mail or, without confirmation, a session.
#include "auth_answers.h"
#include "auth_service.h"
#include "auth_sessions.h"
#include "crypto.h"

namespace rivo::backend {

using nlohmann::json;

DbResult<HttpResponse> AuthService::signUp(const HttpRequest& request, const json& body) {
  const std::string email = bodyText(body, "email");
  const std::string password = bodyText(body, "password");
  if (!plausibleEmail(email))
    return authError(400, "validation_failed", "Unable to validate email address: invalid format");
  if (password.size() < 6) return weakPassword();
  // Metadata that is missing or not an object becomes {}, so the column always starts as an object
  // that updateUser() can merge into.
  json meta = body.contains("data") && body["data"].is_object() ? body["data"] : json::object();
  // Hashing is slow on purpose, so it happens before a transaction takes a connection.
  auto hash = hashPassword(password);
  if (!hash) return authError(500, "unexpected_failure", hash.error());
  RIVO_TRY_ASSIGN(auto tx, Transaction::begin(pool_));
  // Compared without regard to case, as the sign-in looks addresses up, though the address is
  // stored as typed.
  RIVO_TRY_ASSIGN(const PgResult exists,
                  tx.exec("SELECT 1 FROM auth.users WHERE lower(email) = lower($1)", {email}));
  if (exists.rows() > 0) return authError(422, "user_already_exists", "User already registered");
  // The insert trigger creates the profile row in this same transaction.
  RIVO_TRY_ASSIGN(
      const PgResult inserted,
      tx.exec("INSERT INTO auth.users (email, encrypted_password, raw_user_meta_data, "
              "email_confirmed_at) "
              "VALUES ($1, $2, $3::jsonb, CASE WHEN $4 THEN NULL ELSE now() END) RETURNING id",
              {email, hash.value(), meta.dump(), config_.emailConfirmation ? "true" : "false"}));
  const std::string userId = inserted.text(0, 0);
  // In this case email_confirmed_at was inserted as null, and signInWithPassword() refuses the
  // account until it is set.
  if (config_.emailConfirmation) {
    const std::string token = randomToken(32);
    // The table gets the hash and the mail gets the token. The redirect is checked against the
    // allow list before it is stored.
    RIVO_TRY(tx.exec(
        "INSERT INTO auth.one_time_tokens (token_hash, user_id, kind, redirect_to, expires_at) "
        "VALUES ($1, $2, 'signup', $3, now() + make_interval(secs => $4::int))",
        {sha256Hex(token), userId, allowedRedirect(queryText(request, "redirect_to")),
         std::to_string(config_.recoveryLifetimeSeconds)}));
    RIVO_TRY_ASSIGN(const json user, userJson(tx, userId));
    // The commit precedes the mail, so the link cannot arrive before its token exists. If the mail
    // fails, the account remains.
    RIVO_TRY(tx.commit());
    sendMail(email, "Bestätige deine E-Mail-Adresse",
             config_.publicUrl + "/auth/v1/verify?token=" + token + "&type=signup", "signup");
    return HttpResponse::json(200, user);
  }
  // Still the transaction of the insert: signedIn() commits account, sign-in time and session
  // together, so a failure before that commit leaves no account behind.
  RIVO_TRY(tx.exec("UPDATE auth.users SET last_sign_in_at = now() WHERE id = $1", {userId}));
  return signedIn(tx, config_, clock_.now(), userId);
}

}  // namespace rivo::backend
