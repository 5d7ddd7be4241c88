#pragma once
// "auth/v1": accounts, sessions and tokens, as the page's client library calls them.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "gateway_clock.h"
#include "gateway_config.h"
#include "http_types.h"
#include "mail_outbox.h"
#include "pool.h"
#include "rate_limiter.h"

namespace rivo::backend {

class AuthService {
 public:
  AuthService(const GatewayConfig& config, PgPool& pool, MailOutbox& outbox, const Clock& clock);

  // `path` is the part after "auth/v1/".
  HttpResponse handle(const HttpRequest& request, const std::string& path);
  // The answer of a sign-in limit.
  static HttpResponse tooManyRequests();
  // The answer when the password checks have no room for another request.
  static HttpResponse busy();

 private:
  HttpResponse token(const HttpRequest& request, const nlohmann::json& body);
  HttpResponse signInWithPassword(const HttpRequest& request, const nlohmann::json& body);
  HttpResponse refresh(const nlohmann::json& body);
  HttpResponse exchangeCode(const nlohmann::json& body);
  HttpResponse signUp(const HttpRequest& request, const nlohmann::json& body);
  HttpResponse recover(const HttpRequest& request, const nlohmann::json& body);
  HttpResponse verify(const HttpRequest& request);
  HttpResponse getUser(const HttpRequest& request);
  HttpResponse updateUser(const HttpRequest& request, const nlohmann::json& body);
  // The password part of an update: re-authentication first, then the limit, then comparisons.
  std::optional<HttpResponse> changePassword(const std::string& userId,
                                             const std::string& sessionId,
                                             const nlohmann::json& password);
  HttpResponse logout(const HttpRequest& request);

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
