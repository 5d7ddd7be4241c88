#pragma once
// Who is asking: checks the project key and the bearer token of a request.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "api_error.h"
#include "caller.h"
#include "gateway_config.h"
#include "http_types.h"

namespace rivo::backend {

// The caller's role, claims and session, and who that is.
struct Identity : Caller {
  std::string userId;  // empty for anon
  std::string token;   // the bearer access token, empty for anon
};

// The `apikey` header must be the publishable key.
bool hasValidApiKey(const HttpRequest& request, const GatewayConfig& config);
// Reads `Authorization: Bearer`: the key itself (or nothing) means anon, else a valid access token.
ApiResult<Identity> identify(const HttpRequest& request, const GatewayConfig& config,
                             std::int64_t now);
// The identity a bearer token carries: none or the key itself is anon, else a valid access token.
ApiResult<Identity> identifyToken(const std::string& token, const GatewayConfig& config,
                                  std::int64_t now);

}  // namespace rivo::backend
