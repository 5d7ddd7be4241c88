#pragma once
// "auth/v1": accounts, sessions and tokens, as the page's client library calls them. The gateway's
// route table names the endpoint of each path; the endpoints live in one file per group
// (auth_sign_in, auth_refresh, auth_sign_up, auth_recovery, auth_user, auth_sign_out).
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "gateway_clock.h"
#include "gateway_config.h"
#include "http_types.h"
#include "mail_outbox.h"
#include "pg.h"
#include "pool.h"
#include "rate_limiter.h"

namespace rivo::backend {

class AuthService {
 public:
  AuthService(const GatewayConfig& config, PgPool& pool, MailOutbox& outbox, const Clock& clock);

  // An endpoint: its answer, or the database's error, which serve() answers.
  using Endpoint = DbResult<HttpResponse> (AuthService::*)(const HttpRequest& request,
                                                           const nlohmann::json& body);
  // Reads the JSON body of a POST or PUT, then runs `endpoint`.
  HttpResponse serve(Endpoint endpoint, const HttpRequest& request);

  // The endpoints. "token" takes the grant of its query: password, refresh_token or pkce.
  DbResult<HttpResponse> token(const HttpRequest& request, const nlohmann::json& body);
  DbResult<HttpResponse> signUp(const HttpRequest& request, const nlohmann::json& body);
  DbResult<HttpResponse> recover(const HttpRequest& request, const nlohmann::json& body);
  DbResult<HttpResponse> verify(const HttpRequest& request, const nlohmann::json& body);
  DbResult<HttpResponse> getUser(const HttpRequest& request, const nlohmann::json& body);
  DbResult<HttpResponse> updateUser(const HttpRequest& request, const nlohmann::json& body);
  DbResult<HttpResponse> logout(const HttpRequest& request, const nlohmann::json& body);
  DbResult<HttpResponse> settings(const HttpRequest& request, const nlohmann::json& body);
  // Every other path below "auth/v1/".
  DbResult<HttpResponse> notFound(const HttpRequest& request, const nlohmann::json& body);

  // The answer of a sign-in limit.
  static HttpResponse tooManyRequests();
  // The answer when the password checks have no room for another request.
  static HttpResponse busy();

 private:
  DbResult<HttpResponse> signInWithPassword(const HttpRequest& request, const nlohmann::json& body);
  DbResult<HttpResponse> refresh(const nlohmann::json& body);
  DbResult<HttpResponse> exchangeCode(const nlohmann::json& body);
  // The password part of an update: re-authentication first, then the limit, then comparisons.
  // An answer refuses the update.
  DbResult<std::optional<HttpResponse>> changePassword(const std::string& userId,
                                                       const std::string& sessionId,
                                                       const nlohmann::json& password);

  std::string allowedRedirect(const std::string& requested) const;
  void sendMail(const std::string& to, const std::string& subject, const std::string& link,
                const std::string& kind);

  const GatewayConfig& config_;
  PgPool& pool_;
  MailOutbox& outbox_;
  const Clock& clock_;
  RateLimiter limiter_;
  // Checked against when an address has no account, so that unknown addresses take as long.
  std::string dummyHash_;
};

}  // namespace rivo::backend
