#include "auth_service.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <utility>

#include "crypto.h"
#include "identity.h"
#include "json_body.h"
#include "jwt.h"
#include "query_string.h"
#include "rivo/ascii.h"
#include "secret_box.h"

namespace rivo::backend {
namespace {

using nlohmann::json;

HttpResponse authError(int status, const std::string& code, const std::string& message) {
  return HttpResponse::json(status, {{"code", status}, {"error_code", code}, {"msg", message}});
}

// A failed statement ends the request: a 503 when the database cannot be reached, else a 500; the
// database's own text is only logged.
HttpResponse databaseFailure(const PgError& e) {
  std::cerr << "auth: database error " << e.sqlstate << ": " << e.message << "\n";
  if (isOutage(e))
    return authError(503, "service_unavailable", "The account service is unavailable");
  return authError(500, "unexpected_failure", "Database error");
}

HttpResponse weakPassword() {
  auto r = authError(422, "weak_password", "Password should be at least 6 characters");
  auto body = json::parse(r.body);
  body["weak_password"] = {{"reasons", {"length"}}};
  r.body = body.dump();
  return r;
}

bool plausibleEmail(const std::string& email) {
  const auto at = email.find('@');
  if (at == std::string::npos || at == 0 || at + 1 >= email.size() || email.size() > 254)
    return false;
  for (char c : email) {
    if (std::isspace(static_cast<unsigned char>(c)) != 0 ||
        std::iscntrl(static_cast<unsigned char>(c)) != 0) {
      return false;
    }
  }
  return email.find('.', at) != std::string::npos;
}

std::string text(const json& body, const char* key) {
  return body.contains(key) && body[key].is_string() ? body[key].get<std::string>() : std::string();
}

// One transaction on a pooled connection; rolled back unless committed.
class Tx {
 public:
  static DbResult<Tx> open(PgPool& pool) {
    auto lease = pool.acquire();
    if (!lease) return lease.error();
    Tx tx(std::move(lease).value());
    if (auto begun = tx.run("BEGIN"); !begun) return begun.error();
    return tx;
  }
  Tx(Tx&& other) noexcept
      : lease_(std::move(other.lease_)), done_(std::exchange(other.done_, true)) {}
  Tx(const Tx&) = delete;
  Tx& operator=(const Tx&) = delete;
  Tx& operator=(Tx&&) = delete;
  ~Tx() {
    if (!done_) PQclear(PQexec(lease_.get(), "ROLLBACK"));
  }
  DbResult<PgResult> run(const std::string& sql, const Params& params = {}) {
    return exec(lease_.get(), sql, params);
  }
  DbResult<Unit> commit() {
    auto done = run("COMMIT");
    if (!done) return done.error();
    done_ = true;
    return Unit{};
  }

 private:
  explicit Tx(PgPool::Lease lease) : lease_(std::move(lease)) {}
  PgPool::Lease lease_;
  bool done_ = false;
};

constexpr const char* kUserJsonSql = R"(
SELECT json_build_object('id', u.id, 'aud', 'authenticated', 'role', 'authenticated', 'email', u.email,
  'email_confirmed_at', u.email_confirmed_at, 'confirmed_at', u.email_confirmed_at,
  'last_sign_in_at', u.last_sign_in_at,
  'app_metadata', json_build_object('provider', 'email', 'providers', json_build_array('email')),
  'user_metadata', u.raw_user_meta_data, 'identities', '[]'::json,
  'created_at', u.created_at, 'updated_at', u.updated_at, 'is_anonymous', false)::text
FROM auth.users u WHERE u.id = $1)";

DbResult<json> userJson(Tx& tx, const std::string& userId) {
  auto r = tx.run(kUserJsonSql, {userId});
  if (!r) return r.error();
  return r.value().rows() == 1 ? json::parse(r.value().text(0, 0)) : json();
}

// The answer that signs a client in to `sessionId`: `refreshToken` and a new access token.
DbResult<json> tokensJson(Tx& tx, const GatewayConfig& config, std::int64_t now,
                          const std::string& userId, const std::string& sessionId,
                          const std::string& refreshToken) {
  auto found = userJson(tx, userId);
  if (!found) return found.error();
  const json& user = found.value();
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

// The signed-in session: a new refresh token for `sessionId` and an access token.
DbResult<json> sessionJson(Tx& tx, const GatewayConfig& config, std::int64_t now,
                           const std::string& userId, const std::string& sessionId,
                           const std::optional<std::string>& parentHash) {
  const std::string refreshToken = randomToken(32);
  auto stored = tx.run(
      "INSERT INTO auth.refresh_tokens (token_hash, session_id, parent_hash) VALUES ($1, $2, $3)",
      {sha256Hex(refreshToken), sessionId, parentHash});
  if (!stored) return stored.error();
  return tokensJson(tx, config, now, userId, sessionId, refreshToken);
}

DbResult<std::string> newSession(Tx& tx, const std::string& userId) {
  auto r =
      tx.run("INSERT INTO auth.sessions (user_id, last_auth_at) VALUES ($1, now()) RETURNING id",
             {userId});
  if (!r) return r.error();
  return r.value().text(0, 0);
}

// A new session of `userId` with its tokens, committed: the answer of a sign-in.
HttpResponse signedIn(Tx& tx, const GatewayConfig& config, std::int64_t now,
                      const std::string& userId) {
  auto sessionId = newSession(tx, userId);
  if (!sessionId) return databaseFailure(sessionId.error());
  auto session = sessionJson(tx, config, now, userId, sessionId.value(), std::nullopt);
  if (!session) return databaseFailure(session.error());
  if (auto done = tx.commit(); !done) return databaseFailure(done.error());
  return HttpResponse::json(200, session.value());
}

struct SessionCheck {
  std::optional<HttpResponse> refusal;
  Identity identity;
};

// The bearer token must be an access token of a session that has not ended.
DbResult<SessionCheck> requireSession(Tx& tx, const HttpRequest& request,
                                      const GatewayConfig& config, std::int64_t now) {
  auto id = identify(request, config, now);
  if (!id) {
    return SessionCheck{
        authError(403, "bad_jwt",
                  "invalid JWT: unable to parse or verify signature, " + id.error().message),
        {}};
  }
  if (!id.value().signedIn()) {
    return SessionCheck{
        authError(401, "no_authorization", "This endpoint requires a valid Bearer token"), {}};
  }
  auto r = tx.run("SELECT 1 FROM auth.sessions WHERE id = $1 AND user_id = $2 AND ended_at IS NULL",
                  {id.value().sessionId, id.value().userId});
  if (!r) return r.error();
  if (r.value().rows() != 1) {
    return SessionCheck{
        authError(403, "session_not_found", "Session from session_id claim in JWT does not exist"),
        {}};
  }
  return SessionCheck{std::nullopt, id.value()};
}

std::string queryText(const HttpRequest& request, const std::string& key) {
  return queryValue(request.query, key).value_or("");
}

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

HttpResponse redirect(const std::string& location) {
  return HttpResponse{303, {{"Location", location}}, ""};
}

std::string withQuery(const std::string& url, const std::string& pair) {
  return url + (url.find('?') == std::string::npos ? "?" : "&") + pair;
}

}  // namespace

// The hash of a random text nobody knows, with the parameters of hashPassword(): sign-ins of
// addresses without an account are checked against it, so that they take as long as others.
constexpr const char* kDummyHash =
    "$argon2id$v=19$m=65536,t=2,p=1$YqLeP38Uk7AgJaiAlpNvRg$SK75kilEsKzz9UG/pSzd9pRPo/"
    "RBbCLnBdFyEFm2KUk";

AuthService::AuthService(const GatewayConfig& config, PgPool& pool, MailOutbox& outbox,
                         const Clock& clock)
    : config_(config), pool_(pool), outbox_(outbox), clock_(clock), dummyHash_(kDummyHash) {}

HttpResponse AuthService::handle(const HttpRequest& request, const std::string& path) {
  json body = json::object();
  if (request.method == "POST" || request.method == "PUT") {
    if (!request.body.empty()) {
      auto parsed = parseJsonText(request.body);
      if (!parsed) return authError(400, "bad_json", "Could not parse request body as JSON");
      body = std::move(parsed.value());
    }
    if (!body.is_object())
      return authError(400, "bad_json", "Could not parse request body as JSON");
  }
  if (path == "token" && request.method == "POST") return token(request, body);
  if (path == "signup" && request.method == "POST") return signUp(request, body);
  if (path == "recover" && request.method == "POST") return recover(request, body);
  if (path == "verify" && request.method == "GET") return verify(request);
  if (path == "user" && request.method == "GET") return getUser(request);
  if (path == "user" && request.method == "PUT") return updateUser(request, body);
  if (path == "logout" && request.method == "POST") return logout(request);
  if (path == "settings" && request.method == "GET") {
    return HttpResponse::json(200, {{"external", {{"email", true}}},
                                    {"disable_signup", false},
                                    {"mailer_autoconfirm", !config_.emailConfirmation}});
  }
  return authError(404, "not_found", "No such account operation");
}

HttpResponse AuthService::tooManyRequests() {
  return authError(429, "over_request_rate_limit", "Too many requests");
}

HttpResponse AuthService::busy() {
  return authError(503, "server_busy", "The server is busy, please try again in a moment");
}

HttpResponse AuthService::token(const HttpRequest& request, const json& body) {
  const std::string grant = queryText(request, "grant_type");
  if (grant == "password") return signInWithPassword(request, body);
  if (grant == "refresh_token") return refresh(body);
  if (grant == "pkce") return exchangeCode(body);
  return authError(400, "unsupported_grant_type", "Unsupported grant type");
}

HttpResponse AuthService::signInWithPassword(const HttpRequest& request, const json& body) {
  const std::string email = ascii::toLower(text(body, "email"));
  const std::string password = text(body, "password");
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
    auto opened = Tx::open(pool_);
    if (!opened) return databaseFailure(opened.error());
    Tx& tx = opened.value();
    auto found = tx.run(
        "SELECT id, encrypted_password, email_confirmed_at IS NOT NULL, banned FROM auth.users "
        "WHERE lower(email) = $1",
        {email});
    if (!found) return databaseFailure(found.error());
    if (auto done = tx.commit(); !done) return databaseFailure(done.error());
    const PgResult& r = found.value();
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
  auto opened = Tx::open(pool_);
  if (!opened) return databaseFailure(opened.error());
  Tx& tx = opened.value();
  if (auto stamped =
          tx.run("UPDATE auth.users SET last_sign_in_at = now() WHERE id = $1", {*userId});
      !stamped)
    return databaseFailure(stamped.error());
  return signedIn(tx, config_, clock_.now(), *userId);
}

namespace {

// A rotated refresh token presented again this soon is its own client's second try (a refresh whose
// answer came late, two refreshes crossing), not a copy in other hands: it gets the session's
// current tokens, as the hosted account service does. Presented later, it ends the session.
constexpr std::int64_t kRefreshReuseSeconds = 10;
// Far more rotations than a reuse window can see.
constexpr int kSuccessorSteps = 64;

// A rotated token keeps its successor sealed under a key derived from the token itself: only who
// presents the token can open it, and the database holds neither in plain text.
Result<SecretBox> successorBox(const std::string& token) {
  return SecretBox::fromHexKey(sha256Hex("rivo refresh successor\n" + token));
}

// The session's current refresh token: the first unused one on the chain of successors after
// `token`.
DbResult<std::optional<std::string>> currentSuccessor(Tx& tx, std::string token,
                                                      std::optional<std::string> sealed) {
  for (int step = 0; step < kSuccessorSteps && sealed; ++step) {
    auto box = successorBox(token);
    if (!box) return std::optional<std::string>();
    auto next = box.value().open(*sealed);
    if (!next) return std::optional<std::string>();
    auto row = tx.run(
        "SELECT used_at IS NOT NULL, successor_sealed FROM auth.refresh_tokens "
        "WHERE token_hash = $1 FOR UPDATE",
        {sha256Hex(next.value())});
    if (!row) return row.error();
    if (row.value().rows() != 1) return std::optional<std::string>();
    if (row.value().text(0, 0) != "t") return std::optional<std::string>(next.value());
    token = std::move(next).value();
    sealed = row.value().optText(0, 1);
  }
  return std::optional<std::string>();
}

}  // namespace

HttpResponse AuthService::refresh(const json& body) {
  const std::string token = text(body, "refresh_token");
  if (token.empty()) return authError(400, "validation_failed", "Refresh token is missing");
  auto opened = Tx::open(pool_);
  if (!opened) return databaseFailure(opened.error());
  Tx& tx = opened.value();
  const std::string hash = sha256Hex(token);
  // Times on the gateway's clock, which the tests may move.
  const std::int64_t now = clock_.now();
  auto found = tx.run(
      "SELECT rt.session_id, rt.used_at IS NOT NULL, s.ended_at IS NOT NULL, s.user_id, "
      "rt.used_at >= to_timestamp($2::bigint), rt.successor_sealed "
      "FROM auth.refresh_tokens rt JOIN auth.sessions s ON s.id = rt.session_id "
      "WHERE rt.token_hash = $1 FOR UPDATE OF rt, s",
      {hash, std::to_string(now - kRefreshReuseSeconds)});
  if (!found) return databaseFailure(found.error());
  const PgResult& r = found.value();
  if (r.rows() != 1 || r.text(0, 2) == "t") {
    return authError(400, "refresh_token_not_found",
                     "Invalid Refresh Token: Refresh Token Not Found");
  }
  const std::string sessionId = r.text(0, 0);
  const std::string userId = r.text(0, 3);
  if (r.text(0, 1) == "t") {
    if (r.text(0, 4) == "t") {
      auto current = currentSuccessor(tx, token, r.optText(0, 5));
      if (!current) return databaseFailure(current.error());
      if (current.value()) {
        auto session = tokensJson(tx, config_, now, userId, sessionId, *current.value());
        if (!session) return databaseFailure(session.error());
        if (auto done = tx.commit(); !done) return databaseFailure(done.error());
        return HttpResponse::json(200, session.value());
      }
    }
    // A used token presented again: someone holds a copy, so the whole session ends.
    auto ended = tx.run("UPDATE auth.sessions SET ended_at = now() WHERE id = $1", {sessionId});
    if (!ended) return databaseFailure(ended.error());
    if (auto done = tx.commit(); !done) return databaseFailure(done.error());
    return authError(400, "refresh_token_already_used", "Invalid Refresh Token: Already Used");
  }
  auto session = sessionJson(tx, config_, now, userId, sessionId, hash);
  if (!session) return databaseFailure(session.error());
  auto box = successorBox(token);
  if (!box) return authError(500, "unexpected_failure", "Could not seal the refresh token");
  auto used = tx.run(
      "UPDATE auth.refresh_tokens SET used_at = to_timestamp($2::bigint), successor_sealed = $3 "
      "WHERE token_hash = $1",
      {hash, std::to_string(now),
       box.value().seal(session.value()["refresh_token"].get<std::string>())});
  if (!used) return databaseFailure(used.error());
  if (auto done = tx.commit(); !done) return databaseFailure(done.error());
  return HttpResponse::json(200, session.value());
}

HttpResponse AuthService::exchangeCode(const json& body) {
  const std::string code = text(body, "auth_code");
  const std::string verifier = text(body, "code_verifier");
  if (code.empty() || verifier.empty()) {
    return authError(400, "validation_failed",
                     "invalid request: both auth code and code verifier should be non-empty");
  }
  auto opened = Tx::open(pool_);
  if (!opened) return databaseFailure(opened.error());
  Tx& tx = opened.value();
  auto found = tx.run(
      "SELECT user_id, code_challenge, code_challenge_method, expires_at < now(), used_at IS NOT "
      "NULL "
      "FROM auth.flow_codes WHERE code_hash = $1 FOR UPDATE",
      {sha256Hex(code)});
  if (!found) return databaseFailure(found.error());
  const PgResult& r = found.value();
  if (r.rows() != 1 || r.text(0, 4) == "t") {
    return authError(404, "flow_state_not_found", "invalid flow state, no valid flow state found");
  }
  // Single use, whatever the outcome.
  auto used =
      tx.run("UPDATE auth.flow_codes SET used_at = now() WHERE code_hash = $1", {sha256Hex(code)});
  if (!used) return databaseFailure(used.error());
  if (r.text(0, 3) == "t") {
    if (auto done = tx.commit(); !done) return databaseFailure(done.error());
    return authError(400, "flow_state_expired", "Flow state has expired");
  }
  const auto challenge = r.optText(0, 1);
  const std::string method = ascii::toLower(r.optText(0, 2).value_or(""));
  // S256: the challenge is base64url(sha256(verifier)) without padding.
  const std::string computed = base64UrlEncode(sha256(verifier));
  if (!challenge || method != "s256" || !equalSecrets(*challenge, computed)) {
    if (auto done = tx.commit(); !done) return databaseFailure(done.error());
    return authError(400, "bad_code_verifier",
                     "code challenge does not match previously saved code verifier");
  }
  return signedIn(tx, config_, clock_.now(), r.text(0, 0));
}

HttpResponse AuthService::signUp(const HttpRequest& request, const json& body) {
  const std::string email = text(body, "email");
  const std::string password = text(body, "password");
  if (!plausibleEmail(email))
    return authError(400, "validation_failed", "Unable to validate email address: invalid format");
  if (password.size() < 6) return weakPassword();
  json meta = body.contains("data") && body["data"].is_object() ? body["data"] : json::object();
  auto hash = hashPassword(password);
  if (!hash) return authError(500, "unexpected_failure", hash.error());
  auto opened = Tx::open(pool_);
  if (!opened) return databaseFailure(opened.error());
  Tx& tx = opened.value();
  auto exists = tx.run("SELECT 1 FROM auth.users WHERE lower(email) = lower($1)", {email});
  if (!exists) return databaseFailure(exists.error());
  if (exists.value().rows() > 0)
    return authError(422, "user_already_exists", "User already registered");
  // The insert trigger creates the profile row in this same transaction.
  auto inserted = tx.run(
      "INSERT INTO auth.users (email, encrypted_password, raw_user_meta_data, email_confirmed_at) "
      "VALUES ($1, $2, $3::jsonb, CASE WHEN $4 THEN NULL ELSE now() END) RETURNING id",
      {email, hash.value(), meta.dump(), config_.emailConfirmation ? "true" : "false"});
  if (!inserted) return databaseFailure(inserted.error());
  const std::string userId = inserted.value().text(0, 0);
  if (config_.emailConfirmation) {
    const std::string token = randomToken(32);
    auto stored = tx.run(
        "INSERT INTO auth.one_time_tokens (token_hash, user_id, kind, redirect_to, expires_at) "
        "VALUES ($1, $2, 'signup', $3, now() + make_interval(secs => $4::int))",
        {sha256Hex(token), userId, allowedRedirect(queryText(request, "redirect_to")),
         std::to_string(config_.recoveryLifetimeSeconds)});
    if (!stored) return databaseFailure(stored.error());
    auto user = userJson(tx, userId);
    if (!user) return databaseFailure(user.error());
    if (auto done = tx.commit(); !done) return databaseFailure(done.error());
    sendMail(email, "Bestätige deine E-Mail-Adresse",
             config_.publicUrl + "/auth/v1/verify?token=" + token + "&type=signup", "signup");
    return HttpResponse::json(200, user.value());
  }
  if (auto stamped =
          tx.run("UPDATE auth.users SET last_sign_in_at = now() WHERE id = $1", {userId});
      !stamped)
    return databaseFailure(stamped.error());
  return signedIn(tx, config_, clock_.now(), userId);
}

HttpResponse AuthService::recover(const HttpRequest& request, const json& body) {
  const std::string email = ascii::toLower(text(body, "email"));
  if (!plausibleEmail(email))
    return authError(400, "validation_failed", "Unable to validate email address: invalid format");
  const std::string key = "mail:" + email;
  if (!limiter_.allowed(key, config_.mailsPerHour, std::chrono::hours(1))) {
    return authError(429, "over_email_send_rate_limit", "Too many requests");
  }
  limiter_.record(key);
  const std::string challenge = text(body, "code_challenge");
  const std::string method = text(body, "code_challenge_method");
  auto opened = Tx::open(pool_);
  if (!opened) return databaseFailure(opened.error());
  Tx& tx = opened.value();
  auto found = tx.run("SELECT id FROM auth.users WHERE lower(email) = $1 AND NOT banned", {email});
  if (!found) return databaseFailure(found.error());
  if (found.value().rows() == 1) {
    const std::string token = randomToken(32);
    auto stored = tx.run(
        "INSERT INTO auth.one_time_tokens (token_hash, user_id, kind, redirect_to, code_challenge, "
        "code_challenge_method, expires_at) "
        "VALUES ($1, $2, 'recovery', $3, $4, $5, now() + make_interval(secs => $6::int))",
        {sha256Hex(token), found.value().text(0, 0),
         allowedRedirect(queryText(request, "redirect_to")),
         challenge.empty() ? std::nullopt : std::optional<std::string>(challenge),
         method.empty() ? std::nullopt : std::optional<std::string>(method),
         std::to_string(config_.recoveryLifetimeSeconds)});
    if (!stored) return databaseFailure(stored.error());
    if (auto done = tx.commit(); !done) return databaseFailure(done.error());
    sendMail(email, "Passwort zurücksetzen",
             config_.publicUrl + "/auth/v1/verify?token=" + token + "&type=recovery", "recovery");
  }
  // The same answer whether or not the address has an account.
  return HttpResponse::json(200, json::object());
}

HttpResponse AuthService::verify(const HttpRequest& request) {
  const std::string token = queryText(request, "token");
  const std::string type = queryText(request, "type");
  const std::string fallback = config_.redirectAllowList.front();
  const auto invalid =
      redirect(withQuery(fallback, "error=access_denied&error_code=otp_expired&error_description=" +
                                       urlEncode("Email link is invalid or has expired")));
  if (token.empty() || (type != "recovery" && type != "signup")) return invalid;
  auto opened = Tx::open(pool_);
  if (!opened) return databaseFailure(opened.error());
  Tx& tx = opened.value();
  auto found = tx.run(
      "SELECT user_id, redirect_to, code_challenge, code_challenge_method FROM "
      "auth.one_time_tokens "
      "WHERE token_hash = $1 AND kind = $2 AND used_at IS NULL AND expires_at > now() FOR UPDATE",
      {sha256Hex(token), type});
  if (!found) return databaseFailure(found.error());
  const PgResult& r = found.value();
  if (r.rows() != 1) return invalid;
  auto used = tx.run("UPDATE auth.one_time_tokens SET used_at = now() WHERE token_hash = $1",
                     {sha256Hex(token)});
  if (!used) return databaseFailure(used.error());
  const std::string userId = r.text(0, 0);
  const std::string target = r.text(0, 1);
  if (type == "signup") {
    auto confirmed = tx.run(
        "UPDATE auth.users SET email_confirmed_at = coalesce(email_confirmed_at, now()) WHERE id = "
        "$1",
        {userId});
    if (!confirmed) return databaseFailure(confirmed.error());
    if (auto done = tx.commit(); !done) return databaseFailure(done.error());
    return redirect(target);
  }
  const std::string code = randomToken(24);
  auto stored = tx.run(
      "INSERT INTO auth.flow_codes (code_hash, user_id, kind, code_challenge, "
      "code_challenge_method, expires_at) "
      "VALUES ($1, $2, 'recovery', $3, $4, now() + make_interval(secs => $5::int))",
      {sha256Hex(code), userId, r.optText(0, 2), r.optText(0, 3),
       std::to_string(config_.codeLifetimeSeconds)});
  if (!stored) return databaseFailure(stored.error());
  if (auto done = tx.commit(); !done) return databaseFailure(done.error());
  return redirect(withQuery(target, "code=" + urlEncode(code)));
}

HttpResponse AuthService::getUser(const HttpRequest& request) {
  auto opened = Tx::open(pool_);
  if (!opened) return databaseFailure(opened.error());
  Tx& tx = opened.value();
  auto check = requireSession(tx, request, config_, clock_.now());
  if (!check) return databaseFailure(check.error());
  if (check.value().refusal) return *check.value().refusal;
  auto user = userJson(tx, check.value().identity.userId);
  if (!user) return databaseFailure(user.error());
  if (auto done = tx.commit(); !done) return databaseFailure(done.error());
  if (user.value().is_null()) return authError(404, "user_not_found", "User not found");
  return HttpResponse::json(200, user.value());
}

HttpResponse AuthService::updateUser(const HttpRequest& request, const json& body) {
  if (body.contains("email") && !body["email"].is_null()) {
    return authError(422, "email_change_not_supported",
                     "Changing the e-mail address is not supported");
  }
  std::string userId;
  std::string sessionId;
  {
    auto opened = Tx::open(pool_);
    if (!opened) return databaseFailure(opened.error());
    Tx& tx = opened.value();
    auto check = requireSession(tx, request, config_, clock_.now());
    if (!check) return databaseFailure(check.error());
    if (check.value().refusal) return *check.value().refusal;
    if (auto done = tx.commit(); !done) return databaseFailure(done.error());
    userId = check.value().identity.userId;
    sessionId = check.value().identity.sessionId;
  }
  if (body.contains("password") && !body["password"].is_null()) {
    if (auto refused = changePassword(userId, sessionId, body["password"])) return *refused;
  }
  auto opened = Tx::open(pool_);
  if (!opened) return databaseFailure(opened.error());
  Tx& tx = opened.value();
  if (body.contains("data") && body["data"].is_object()) {
    auto updated = tx.run(
        "UPDATE auth.users SET raw_user_meta_data = raw_user_meta_data || $2::jsonb, updated_at = "
        "now() "
        "WHERE id = $1",
        {userId, body["data"].dump()});
    if (!updated) return databaseFailure(updated.error());
  }
  auto user = userJson(tx, userId);
  if (!user) return databaseFailure(user.error());
  if (auto done = tx.commit(); !done) return databaseFailure(done.error());
  return HttpResponse::json(200, user.value());
}

std::optional<HttpResponse> AuthService::changePassword(const std::string& userId,
                                                        const std::string& sessionId,
                                                        const json& value) {
  if (!value.is_string()) return authError(400, "validation_failed", "Password must be text");
  const std::string password = value.get<std::string>();
  if (password.size() < 6) return weakPassword();
  std::string current;
  {
    // Re-authentication is decided before the new password is compared with anything, so an
    // answer never tells a right guess of the current password from a wrong one.
    auto opened = Tx::open(pool_);
    if (!opened) return databaseFailure(opened.error());
    Tx& tx = opened.value();
    auto found = tx.run(
        "SELECT u.encrypted_password, s.last_auth_at < to_timestamp($3::bigint) - "
        "make_interval(secs => $4::int) "
        "FROM auth.users u JOIN auth.sessions s ON s.user_id = u.id "
        "WHERE u.id = $1 AND s.id = $2 AND s.ended_at IS NULL",
        {userId, sessionId, std::to_string(clock_.now()),
         std::to_string(config_.reauthenticationSeconds)});
    if (!found) return databaseFailure(found.error());
    if (auto done = tx.commit(); !done) return databaseFailure(done.error());
    const PgResult& r = found.value();
    if (r.rows() != 1) return authError(404, "user_not_found", "User not found");
    if (r.text(0, 1) == "t")
      return authError(400, "reauthentication_needed", "Password update requires reauthentication");
    current = r.text(0, 0);
  }
  if (!limiter_.take("password:" + userId, config_.passwordChangesPerHour, std::chrono::hours(1)))
    return authError(429, "over_request_rate_limit", "Too many requests");
  if (verifyPassword(current, password)) {
    return authError(422, "same_password",
                     "New password should be different from the old password");
  }
  auto hash = hashPassword(password);
  if (!hash) return authError(500, "unexpected_failure", hash.error());
  auto opened = Tx::open(pool_);
  if (!opened) return databaseFailure(opened.error());
  Tx& tx = opened.value();
  // The session may have ended while the hashes were computed (the token was checked before).
  auto changed = tx.run(
      "UPDATE auth.users u SET encrypted_password = $2, updated_at = now() WHERE u.id = $1 AND "
      "EXISTS (SELECT 1 FROM auth.sessions s WHERE s.id = $3 AND s.user_id = u.id AND "
      "s.ended_at IS NULL) RETURNING u.id",
      {userId, hash.value(), sessionId});
  if (!changed) return databaseFailure(changed.error());
  if (changed.value().rows() != 1) {
    return authError(403, "session_not_found",
                     "Session from session_id claim in JWT does not exist");
  }
  if (auto done = tx.commit(); !done) return databaseFailure(done.error());
  return std::nullopt;
}

HttpResponse AuthService::logout(const HttpRequest& request) {
  auto opened = Tx::open(pool_);
  if (!opened) return databaseFailure(opened.error());
  Tx& tx = opened.value();
  auto checked = requireSession(tx, request, config_, clock_.now());
  if (!checked) return databaseFailure(checked.error());
  const SessionCheck& check = checked.value();
  // A session that has already ended, or whose account was deleted, is what a sign-out wants:
  // the client ends its local session only when this answers without an error.
  if (check.refusal) {
    auto id = identify(request, config_, clock_.now());
    if (id && id.value().signedIn()) return HttpResponse{204, {}, ""};
  }
  if (check.refusal) return *check.refusal;
  const std::string scope = queryText(request, "scope");
  auto ended = [&] {
    if (scope == "local") {
      return tx.run("UPDATE auth.sessions SET ended_at = now() WHERE id = $1",
                    {check.identity.sessionId});
    }
    if (scope == "others") {
      return tx.run(
          "UPDATE auth.sessions SET ended_at = now() WHERE user_id = $1 AND id <> $2 AND ended_at "
          "IS NULL",
          {check.identity.userId, check.identity.sessionId});
    }
    return tx.run(
        "UPDATE auth.sessions SET ended_at = now() WHERE user_id = $1 AND ended_at IS NULL",
        {check.identity.userId});
  }();
  if (!ended) return databaseFailure(ended.error());
  if (auto done = tx.commit(); !done) return databaseFailure(done.error());
  return HttpResponse{204, {}, ""};
}

std::string AuthService::allowedRedirect(const std::string& requested) const {
  for (const auto& allowed : config_.redirectAllowList) {
    if (requested == allowed) return requested;
  }
  return config_.redirectAllowList.front();
}

void AuthService::sendMail(const std::string& to, const std::string& subject,
                           const std::string& link, const std::string& kind) {
  if (!outbox_.append({{"to", to}, {"subject", subject}, {"kind", kind}, {"link", link}})) {
    std::cerr << "auth: the mail to the outbox could not be written\n";
  }
}

}  // namespace rivo::backend
