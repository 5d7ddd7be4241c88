// The refresh grant: a refresh token is used once and rotated; presented again, it ends its
// session, unless it is its own client's second try.
#include "auth_answers.h"
#include "auth_service.h"
#include "auth_sessions.h"
#include "crypto.h"
#include "secret_box.h"

namespace rivo::backend {

using nlohmann::json;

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
DbResult<std::optional<std::string>> currentSuccessor(Transaction& tx, std::string token,
                                                      std::optional<std::string> sealed) {
  for (int step = 0; step < kSuccessorSteps && sealed; ++step) {
    auto box = successorBox(token);
    if (!box) return std::optional<std::string>();
    auto next = box.value().open(*sealed);
    if (!next) return std::optional<std::string>();
    RIVO_TRY_ASSIGN(const PgResult row,
                    tx.exec("SELECT used_at IS NOT NULL, successor_sealed FROM auth.refresh_tokens "
                            "WHERE token_hash = $1 FOR UPDATE",
                            {sha256Hex(next.value())}));
    if (row.rows() != 1) return std::optional<std::string>();
    if (row.text(0, 0) != "t") return std::optional<std::string>(next.value());
    token = std::move(next).value();
    sealed = row.optText(0, 1);
  }
  return std::optional<std::string>();
}

}  // namespace

DbResult<HttpResponse> AuthService::refresh(const json& body) {
  const std::string token = bodyText(body, "refresh_token");
  if (token.empty()) return authError(400, "validation_failed", "Refresh token is missing");
  RIVO_TRY_ASSIGN(auto tx, Transaction::begin(pool_));
  const std::string hash = sha256Hex(token);
  // Times on the gateway's clock, which the tests may move.
  const std::int64_t now = clock_.now();
  RIVO_TRY_ASSIGN(const PgResult r,
                  tx.exec("SELECT rt.session_id, rt.used_at IS NOT NULL, s.ended_at IS NOT NULL, "
                          "s.user_id, rt.used_at >= to_timestamp($2::bigint), rt.successor_sealed "
                          "FROM auth.refresh_tokens rt JOIN auth.sessions s ON s.id = "
                          "rt.session_id WHERE rt.token_hash = $1 FOR UPDATE OF rt, s",
                          {hash, std::to_string(now - kRefreshReuseSeconds)}));
  if (r.rows() != 1 || r.text(0, 2) == "t") {
    return authError(400, "refresh_token_not_found",
                     "Invalid Refresh Token: Refresh Token Not Found");
  }
  const std::string sessionId = r.text(0, 0);
  const std::string userId = r.text(0, 3);
  if (r.text(0, 1) == "t") {
    if (r.text(0, 4) == "t") {
      RIVO_TRY_ASSIGN(const auto current, currentSuccessor(tx, token, r.optText(0, 5)));
      if (current) {
        RIVO_TRY_ASSIGN(const json session,
                        tokensJson(tx, config_, now, userId, sessionId, *current));
        RIVO_TRY(tx.commit());
        return HttpResponse::json(200, session);
      }
    }
    // A used token presented again: someone holds a copy, so the whole session ends.
    RIVO_TRY(tx.exec("UPDATE auth.sessions SET ended_at = now() WHERE id = $1", {sessionId}));
    RIVO_TRY(tx.commit());
    return authError(400, "refresh_token_already_used", "Invalid Refresh Token: Already Used");
  }
  RIVO_TRY_ASSIGN(const json session, sessionJson(tx, config_, now, userId, sessionId, hash));
  auto box = successorBox(token);
  if (!box) return authError(500, "unexpected_failure", "Could not seal the refresh token");
  RIVO_TRY(tx.exec(
      "UPDATE auth.refresh_tokens SET used_at = to_timestamp($2::bigint), successor_sealed = $3 "
      "WHERE token_hash = $1",
      {hash, std::to_string(now), box.value().seal(session["refresh_token"].get<std::string>())}));
  RIVO_TRY(tx.commit());
  return HttpResponse::json(200, session);
}

}  // namespace rivo::backend
