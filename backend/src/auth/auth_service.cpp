/*
 * Runs account endpoints and gives them their shared helpers. serve() turns the request body into
 * a JSON object, calls the endpoint through a member pointer and answers a database error itself,
 * so an endpoint can hand such an error back unhandled. The helpers build fixed answers, choose
 * the redirect target and queue mail.
 */
#include "auth_service.h"

#include <iostream>
#include <utility>

#include "auth_answers.h"
#include "json_body.h"

namespace rivo::backend {

using nlohmann::json;

// The hash of a random text nobody knows, with the parameters of hashPassword(): sign-ins of
// addresses without an account are checked against it, so that they take as long as others.
constexpr const char* kDummyHash =
    "$argon2id$v=19$m=65536,t=2,p=1$YqLeP38Uk7AgJaiAlpNvRg$SK75kilEsKzz9UG/pSzd9pRPo/"
    "RBbCLnBdFyEFm2KUk";

AuthService::AuthService(const GatewayConfig& config, PgPool& pool, MailOutbox& outbox,
                         const Clock& clock)
    : config_(config), pool_(pool), outbox_(outbox), clock_(clock), dummyHash_(kDummyHash) {}

HttpResponse AuthService::serve(Endpoint endpoint, const HttpRequest& request) {
  // Other methods hand the endpoint this empty object, even when the request carries a body.
  json body = json::object();
  if (request.method == "POST" || request.method == "PUT") {
    if (!request.body.empty()) {
      auto parsed = parseJsonText(request.body);
      if (!parsed) return authError(400, "bad_json", "Could not parse request body as JSON");
      body = std::move(parsed.value());
    }
    // Valid JSON such as [1] or "x" is refused like broken text, since endpoints look up keys. An
    // empty body stays {} and reaches the endpoint.
    if (!body.is_object())
      return authError(400, "bad_json", "Could not parse request body as JSON");
  }
  auto answer = (this->*endpoint)(request, body);
  // Only database errors arrive here; a refusal such as a 400 is a successful result that holds an
  // HttpResponse.
  if (!answer) return databaseFailure(answer.error());
  return std::move(answer).value();
}

DbResult<HttpResponse> AuthService::settings(const HttpRequest&, const json&) {
  return HttpResponse::json(200, {{"external", {{"email", true}}},
                                  {"disable_signup", false},
                                  {"mailer_autoconfirm", !config_.emailConfirmation}});
}

DbResult<HttpResponse> AuthService::notFound(const HttpRequest&, const json&) {
  return authError(404, "not_found", "No such account operation");
}

HttpResponse AuthService::tooManyRequests() {
  return authError(429, "over_request_rate_limit", "Too many requests");
}

HttpResponse AuthService::busy() {
  return authError(503, "server_busy", "The server is busy, please try again in a moment");
}

// Matches whole strings, so an entry with a trailing slash does not cover the same address without
// one. Anything else gets the first entry, so the list must not be empty.
std::string AuthService::allowedRedirect(const std::string& requested) const {
  for (const auto& allowed : config_.redirectAllowList) {
    if (requested == allowed) return requested;
  }
  return config_.redirectAllowList.front();
}

void AuthService::sendMail(const std::string& to, const std::string& subject,
                           const std::string& link, const std::string& kind) {
  // A failed write is only logged and the caller is not told; signUp() has already committed the
  // account by then.
  if (!outbox_.append({{"to", to}, {"subject", subject}, {"kind", kind}, {"link", link}})) {
    std::cerr << "auth: the mail to the outbox could not be written\n";
  }
}

}  // namespace rivo::backend
