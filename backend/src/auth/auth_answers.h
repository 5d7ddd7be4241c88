#pragma once
// The account service's answers and what it reads from a request: its errors in the form the
// page's client library reads ({code, error_code, msg}) and the request's texts.
#include <string>

#include <nlohmann/json.hpp>

#include "http_types.h"
#include "pg.h"

namespace rivo::backend {

HttpResponse authError(int status, const std::string& code, const std::string& message);
// A failed statement ends the request: a 503 when the database cannot be reached, else a 500; the
// database's own text is only logged.
HttpResponse databaseFailure(const PgError& e);
HttpResponse weakPassword();
HttpResponse sessionNotFound();

bool plausibleEmail(const std::string& email);
// The text under `key` of a request body, empty when there is none.
std::string bodyText(const nlohmann::json& body, const char* key);
// The query parameter `key`, empty when there is none.
std::string queryText(const HttpRequest& request, const std::string& key);

}  // namespace rivo::backend
