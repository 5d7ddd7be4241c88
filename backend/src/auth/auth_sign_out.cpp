// Signing out: ends this session, the user's others, or all of them (the client's default).
#include "auth_answers.h"
#include "auth_service.h"
#include "auth_sessions.h"

namespace rivo::backend {

using nlohmann::json;

DbResult<HttpResponse> AuthService::logout(const HttpRequest& request, const json&) {
  RIVO_TRY_ASSIGN(auto tx, Transaction::begin(pool_));
  RIVO_TRY_ASSIGN(const SessionCheck check, requireSession(tx, request, config_, clock_.now()));
  // A session that has already ended, or whose account was deleted, is what a sign-out wants:
  // the client ends its local session only when this answers without an error.
  if (check.refusal) {
    auto id = identify(request, config_, clock_.now());
    if (id && id.value().signedIn()) return HttpResponse{204, {}, ""};
    return *check.refusal;
  }
  const std::string scope = queryText(request, "scope");
  auto ended = [&] {
    if (scope == "local") {
      return tx.exec("UPDATE auth.sessions SET ended_at = now() WHERE id = $1",
                     {check.identity.sessionId});
    }
    if (scope == "others") {
      return tx.exec(
          "UPDATE auth.sessions SET ended_at = now() WHERE user_id = $1 AND id <> $2 AND ended_at "
          "IS NULL",
          {check.identity.userId, check.identity.sessionId});
    }
    return tx.exec(
        "UPDATE auth.sessions SET ended_at = now() WHERE user_id = $1 AND ended_at IS NULL",
        {check.identity.userId});
  };
  RIVO_TRY(ended());
  RIVO_TRY(tx.commit());
  return HttpResponse{204, {}, ""};
}

}  // namespace rivo::backend
