/*
 * Works out who a request comes from. identify() cuts the token out of the Authorization header
 * and passes it to identifyToken(), which settles between anon and a signed-in user. A refused
 * header or token becomes a 401 ApiError instead of falling back to anon. The project key check
 * stands apart: neither function calls it.
 */
#include "identity.h"

#include "crypto.h"
#include "jwt.h"
#include "rivo/ascii.h"

namespace rivo::backend {

bool hasValidApiKey(const HttpRequest& request, const GatewayConfig& config) {
  return equalSecrets(request.header("apikey"), config.publishableKey);
}

ApiResult<Identity> identify(const HttpRequest& request, const GatewayConfig& config,
                             std::int64_t now) {
  const std::string auth = request.header("authorization");
  if (auth.empty()) return Identity{};
  const std::string prefix = "Bearer ";
  // "Bearer " with nothing after it is 7 characters long and is refused here, so the substr below
  // yields at least one character.
  if (auth.size() <= prefix.size() || !rivo::ascii::startsWithIgnoreCase(auth, prefix)) {
    return ApiError{401, "PGRST301", "Authorization header must be \"Bearer\" and a token", "", ""};
  }
  return identifyToken(auth.substr(prefix.size()), config, now);
}

ApiResult<Identity> identifyToken(const std::string& token, const GatewayConfig& config,
                                  std::int64_t now) {
  Identity id;
  // Tested before verifyJwt(), because the publishable key need not have the form of a JWT.
  if (token.empty() || equalSecrets(token, config.publishableKey)) return id;
  auto claims = verifyJwt(token, config.jwtSecret, now);
  if (!claims) {
    // Matches the exact error text of verifyJwt(); rewording it there changes the code sent here.
    const bool expired = claims.error() == "JWT expired";
    return ApiError{401, expired ? "PGRST303" : "PGRST301", claims.error(), "", ""};
  }
  const auto& c = claims.value();
  if (c.value("role", "") != "authenticated" || !c.contains("sub") || !c["sub"].is_string() ||
      !c.contains("session_id") || !c["session_id"].is_string()) {
    return ApiError{401, "PGRST301", "JWT claims are not accepted", "", ""};
  }
  id.role = "authenticated";
  id.claims = c;
  id.userId = c["sub"].get<std::string>();
  id.sessionId = c["session_id"].get<std::string>();
  id.token = token;
  return id;
}

}  // namespace rivo::backend
