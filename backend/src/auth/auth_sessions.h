#pragma once
// Sessions and their tokens within an account transaction: the user as the client reads it, the
// tokens that sign a client in, and the check that a bearer token's session has not ended.
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "gateway_config.h"
#include "http_types.h"
#include "identity.h"
#include "transaction.h"

namespace rivo::backend {

// The user `userId` as the client reads it; null when there is none.
DbResult<nlohmann::json> userJson(Transaction& tx, const std::string& userId);

// The answer that signs a client in to `sessionId`: `refreshToken` and a new access token.
DbResult<nlohmann::json> tokensJson(Transaction& tx, const GatewayConfig& config, std::int64_t now,
                                    const std::string& userId, const std::string& sessionId,
                                    const std::string& refreshToken);

// The signed-in session: a new refresh token for `sessionId` and an access token.
DbResult<nlohmann::json> sessionJson(Transaction& tx, const GatewayConfig& config, std::int64_t now,
                                     const std::string& userId, const std::string& sessionId,
                                     const std::optional<std::string>& parentHash);

// A new session of `userId` with its tokens, committed: the answer of a sign-in.
DbResult<HttpResponse> signedIn(Transaction& tx, const GatewayConfig& config, std::int64_t now,
                                const std::string& userId);

struct SessionCheck {
  std::optional<HttpResponse> refusal;
  Identity identity;
};

// The bearer token must be an access token of a session that has not ended.
DbResult<SessionCheck> requireSession(Transaction& tx, const HttpRequest& request,
                                      const GatewayConfig& config, std::int64_t now);

}  // namespace rivo::backend
