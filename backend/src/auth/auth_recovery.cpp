// Recovery and confirmation: the mail with a one-time link, and the link's landing, which
// confirms an address or hands a recovery code (exchanged by the pkce grant) to the redirect.
#include <cctype>
#include <chrono>

#include "auth_answers.h"
#include "auth_service.h"
#include "crypto.h"
#include "rivo/ascii.h"
#include "transaction.h"

namespace rivo::backend {

using nlohmann::json;

namespace {

// Works byte by byte, so a space becomes %20 and "ü" in UTF-8 becomes %C3%BC. The unsigned copy
// keeps c >> 4 within 0 to 15 as an index into hex.
std::string urlEncode(const std::string& s) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (std::isalnum(c) != 0 || ch == '-' || ch == '_' || ch == '.' || ch == '~') {
      out += ch;
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

// 303 makes the browser fetch the target with GET.
HttpResponse redirect(const std::string& location) {
  return HttpResponse{303, {{"Location", location}}, ""};
}

// Adds the pair as it stands, so callers must encode its values first.
std::string withQuery(const std::string& url, const std::string& pair) {
  return url + (url.find('?') == std::string::npos ? "?" : "&") + pair;
}

}  // namespace

DbResult<HttpResponse> AuthService::recover(const HttpRequest& request, const json& body) {
  const std::string email = ascii::toLower(bodyText(body, "email"));
  if (!plausibleEmail(email))
    return authError(400, "validation_failed", "Unable to validate email address: invalid format");
  // The address is already in lower case, so other spellings of it share one allowance.
  const std::string key = "mail:" + email;
  if (!limiter_.allowed(key, config_.mailsPerHour, std::chrono::hours(1))) {
    return authError(429, "over_email_send_rate_limit", "Too many requests");
  }
  // Recorded before the account lookup, so unknown addresses use up their allowance too and the
  // 429 does not tell who has an account.
  limiter_.record(key);
  const std::string challenge = bodyText(body, "code_challenge");
  const std::string method = bodyText(body, "code_challenge_method");
  RIVO_TRY_ASSIGN(auto tx, Transaction::begin(pool_));
  RIVO_TRY_ASSIGN(
      const PgResult found,
      tx.exec("SELECT id FROM auth.users WHERE lower(email) = $1 AND NOT banned", {email}));
  if (found.rows() == 1) {
    // The plain token goes out only in the mailed link; the table gets its hash, which verify
    // recomputes to find the row.
    const std::string token = randomToken(32);
    RIVO_TRY(tx.exec(
        "INSERT INTO auth.one_time_tokens (token_hash, user_id, kind, redirect_to, code_challenge, "
        "code_challenge_method, expires_at) "
        "VALUES ($1, $2, 'recovery', $3, $4, $5, now() + make_interval(secs => $6::int))",
        {sha256Hex(token), found.text(0, 0), allowedRedirect(queryText(request, "redirect_to")),
         challenge.empty() ? std::nullopt : std::optional<std::string>(challenge),
         method.empty() ? std::nullopt : std::optional<std::string>(method),
         std::to_string(config_.recoveryLifetimeSeconds)}));
    // Committed before the mail is sent, so the row exists by the time the link can be followed.
    RIVO_TRY(tx.commit());
    sendMail(email, "Passwort zurücksetzen",
             config_.publicUrl + "/auth/v1/verify?token=" + token + "&type=recovery", "recovery");
  }
  // The same answer whether or not the address has an account.
  return HttpResponse::json(200, json::object());
}

DbResult<HttpResponse> AuthService::verify(const HttpRequest& request, const json&) {
  const std::string token = queryText(request, "token");
  const std::string type = queryText(request, "type");
  // The allow list must hold at least one entry, because front() on an empty list is undefined.
  const std::string fallback = config_.redirectAllowList.front();
  // One answer for a missing, unknown, used or expired token, so the page does not reveal which it
  // was.
  const auto invalid =
      redirect(withQuery(fallback, "error=access_denied&error_code=otp_expired&error_description=" +
                                       urlEncode("Email link is invalid or has expired")));
  if (token.empty() || (type != "recovery" && type != "signup")) return invalid;
  RIVO_TRY_ASSIGN(auto tx, Transaction::begin(pool_));
  // FOR UPDATE locks the token row, so two visits to the same link at once cannot both redeem it.
  RIVO_TRY_ASSIGN(const PgResult r,
                  tx.exec("SELECT user_id, redirect_to, code_challenge, code_challenge_method "
                          "FROM auth.one_time_tokens "
                          "WHERE token_hash = $1 AND kind = $2 AND used_at IS NULL AND expires_at "
                          "> now() FOR UPDATE",
                          {sha256Hex(token), type}));
  if (r.rows() != 1) return invalid;
  // Shares the transaction with the confirmation or the new code: if a later step fails before the
  // commit, the link is not used up.
  RIVO_TRY(tx.exec("UPDATE auth.one_time_tokens SET used_at = now() WHERE token_hash = $1",
                   {sha256Hex(token)}));
  const std::string userId = r.text(0, 0);
  const std::string target = r.text(0, 1);
  if (type == "signup") {
    // coalesce keeps the first confirmation time if the address was confirmed earlier.
    RIVO_TRY(tx.exec(
        "UPDATE auth.users SET email_confirmed_at = coalesce(email_confirmed_at, now()) WHERE id = "
        "$1",
        {userId}));
    RIVO_TRY(tx.commit());
    return redirect(target);
  }
  // The redirect carries a fresh code instead of the mailed token. It is stored as a hash too,
  // with the challenge saved by recover, so the exchange can be tied to whoever asked for the
  // mail.
  const std::string code = randomToken(24);
  RIVO_TRY(
      tx.exec("INSERT INTO auth.flow_codes (code_hash, user_id, kind, code_challenge, "
              "code_challenge_method, expires_at) "
              "VALUES ($1, $2, 'recovery', $3, $4, now() + make_interval(secs => $5::int))",
              {sha256Hex(code), userId, r.optText(0, 2), r.optText(0, 3),
               std::to_string(config_.codeLifetimeSeconds)}));
  RIVO_TRY(tx.commit());
  return redirect(withQuery(target, "code=" + urlEncode(code)));
}

}  // namespace rivo::backend
