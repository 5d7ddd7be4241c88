#pragma once
// Who is asking: checks the project key and the bearer token of a request.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "api_error.h"
#include "gateway_config.h"
#include "http_types.h"

namespace rivo::backend {

struct Identity {
  std::string role = "anon";  // "anon" or "authenticated"
  nlohmann::json claims = nlohmann::json::object();
  std::string userId;     // empty for anon
  std::string sessionId;  // empty for anon
  std::string token;      // the bearer access token, empty for anon

  bool signedIn() const { return role == "authenticated"; }
};

// The `apikey` header must be the publishable key.
bool hasValidApiKey(const HttpRequest& request, const GatewayConfig& config);
// Reads `Authorization: Bearer`: the key itself (or nothing) means anon, else a valid access token.
ApiResult<Identity> identify(const HttpRequest& request, const GatewayConfig& config,
                             std::int64_t now);

std::int64_t unixNow();

}  // namespace rivo::backend
