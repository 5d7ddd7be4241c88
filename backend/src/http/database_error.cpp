#include "database_error.h"

#include <cctype>
#include <cstdlib>
#include <iostream>

namespace rivo::backend {

ApiError fromPgError(const PgError& e, bool signedIn) {
  ApiError out{400, e.sqlstate, e.message, e.detail, e.hint};
  // Outages and internal failures say so, and nothing about the database's inner workings.
  if (isOutage(e) || isInternalFault(e)) {
    std::cerr << "rest: database error " << e.sqlstate << ": " << e.message << "\n";
    const bool internal = isInternalFault(e);
    return ApiError{internal ? 500 : 503, internal ? "PGRST500" : "PGRST001",
                    internal ? "Internal database error" : "The database is unavailable", "", ""};
  }
  const std::string& s = e.sqlstate;
  // The limits of stored values (lengths, dates) answer with their bare code, as functions' own
  // refusals do; a date PostgreSQL cannot read at all is answered alike.
  if ((s == "22001" && e.message == "value_too_long") ||
      (s == "22008" && e.message == "invalid_date")) {
    return ApiError{400, e.message, e.message, e.detail, e.hint};
  }
  if (s == "22007" || s == "22008")
    return ApiError{400, "invalid_date", "invalid_date", e.message, ""};
  if (s == "P0001" || s.rfind("22", 0) == 0 || s.rfind("42", 0) == 0 || s == "23502" ||
      s == "23514") {
    out.status = 400;
  }
  if (s == "42501") out.status = signedIn ? 403 : 401;
  if (s == "42883" || s == "42P01") out.status = 404;
  if (s == "23505" || s == "23503") out.status = 409;
  if (s == "28000") out.status = 401;
  // Only the request's statement timeout cancels its statements.
  if (s == "57014") {
    return ApiError{504, "query_timeout", "query_timeout: " + e.message, "",
                    "Ask for less: narrower filters, a limit or fewer embeds."};
  }
  // Functions may raise "PTnnn" to pick the HTTP status themselves.
  if (s.size() == 5 && s[0] == 'P' && s[1] == 'T' &&
      std::isdigit(static_cast<unsigned char>(s[2])) != 0) {
    const int status = std::atoi(s.c_str() + 2);
    if (status >= 400 && status < 600) out.status = status;
  }
  return out;
}

}  // namespace rivo::backend
