/*
 * Declares an account service with a single public entry, handle(), which takes a request and the
 * rest of its path. The private operations answer with a complete HttpResponse, so a database
 * error has no separate way out of them.
 */
#pragma once
// "auth/v1": accounts, sessions and tokens, as the page's client library calls them.
#include <string>

#include <nlohmann/json.hpp>

#include "gateway_config.h"
#include "http_types.h"
#include "mail_outbox.h"
#include "pg.h"
#include "rate_limiter.h"

namespace rivo::backend {

class AuthService {
 public:
  // Configuration, pool and outbox are kept as references and must outlive the service.
  AuthService(const GatewayConfig& config, PgPool& pool, MailOutbox& outbox)
      : config_(config), pool_(pool), outbox_(outbox) {}

  // `path` is the part after "auth/v1/".
  HttpResponse handle(const HttpRequest& request, const std::string& path);

 private:
  HttpResponse token(const HttpRequest& request, const nlohmann::json& body);
  HttpResponse signInWithPassword(const nlohmann::json& body);
  HttpResponse refresh(const nlohmann::json& body);
  HttpResponse exchangeCode(const nlohmann::json& body);
  HttpResponse signUp(const HttpRequest& request, const nlohmann::json& body);
  HttpResponse recover(const HttpRequest& request, const nlohmann::json& body);
  HttpResponse verify(const HttpRequest& request);
  HttpResponse getUser(const HttpRequest& request);
  HttpResponse updateUser(const HttpRequest& request, const nlohmann::json& body);
  HttpResponse logout(const HttpRequest& request);

  std::string allowedRedirect(const std::string& requested) const;
  void sendMail(const std::string& to, const std::string& subject, const std::string& link,
                const std::string& kind);

  const GatewayConfig& config_;
  PgPool& pool_;
  MailOutbox& outbox_;
  // Owned by the service, unlike the members above, so separate instances have separate limiters.
  RateLimiter limiter_;
};

}  // namespace rivo::backend
