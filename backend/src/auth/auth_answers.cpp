/*
 * Builds the account service's error answers and reads texts from requests. Every error takes its
 * body from authError, and weakPassword reopens that body to add its reasons. The readers turn
 * missing values into empty strings, so callers test for empty only.
 */
#include "auth_answers.h"

#include <cctype>
#include <iostream>

#include "query_string.h"

namespace rivo::backend {

using nlohmann::json;

HttpResponse authError(int status, const std::string& code, const std::string& message) {
  return HttpResponse::json(status, {{"code", status}, {"error_code", code}, {"msg", message}});
}

HttpResponse databaseFailure(const PgError& e) {
  std::cerr << "auth: database error " << e.sqlstate << ": " << e.message << "\n";
  if (isOutage(e))
    return authError(503, "service_unavailable", "The account service is unavailable");
  return authError(500, "unexpected_failure", "Database error");
}

HttpResponse weakPassword() {
  auto r = authError(422, "weak_password", "Password should be at least 6 characters");
  auto body = json::parse(r.body);
  body["weak_password"] = {{"reasons", {"length"}}};
  r.body = body.dump();
  return r;
}

HttpResponse sessionNotFound() {
  return authError(403, "session_not_found", "Session from session_id claim in JWT does not exist");
}

bool plausibleEmail(const std::string& email) {
  const auto at = email.find('@');
  if (at == std::string::npos || at == 0 || at + 1 >= email.size() || email.size() > 254)
    return false;
  for (char c : email) {
    // The casts matter for bytes above 0x7F: passing a negative char to these functions is
    // undefined.
    if (std::isspace(static_cast<unsigned char>(c)) != 0 ||
        std::iscntrl(static_cast<unsigned char>(c)) != 0) {
      return false;
    }
  }
  return email.find('.', at) != std::string::npos;
}

std::string bodyText(const json& body, const char* key) {
  // A value of another type, such as a number, also counts as empty, so get cannot throw here.
  return body.contains(key) && body[key].is_string() ? body[key].get<std::string>() : std::string();
}

std::string queryText(const HttpRequest& request, const std::string& key) {
  return queryValue(request.query, key).value_or("");
}

}  // namespace rivo::backend
