/*
 * Wraps libpq calls so that results and errors leave as owned values, and sorts errors by SQLSTATE
 * class. PreparedStatements pairs a recency list with a map of iterators into it, and both must
 * change together. It only does the bookkeeping; the server's statements are untouched here.
 */
#include "pg.h"

#include <poll.h>

#include <algorithm>

namespace rivo::backend {
namespace {

std::string field(const PGresult* r, int code) {
  const char* v = PQresultErrorField(r, code);
  return v == nullptr ? std::string() : std::string(v);
}

}  // namespace

PgError pgErrorOf(const PGresult* r, PGconn* conn) {
  if (r == nullptr) return PgError{"08006", PQerrorMessage(conn), "", ""};
  PgError e{field(r, PG_DIAG_SQLSTATE), field(r, PG_DIAG_MESSAGE_PRIMARY),
            field(r, PG_DIAG_MESSAGE_DETAIL), field(r, PG_DIAG_MESSAGE_HINT)};
  if (e.message.empty()) e.message = PQresultErrorMessage(r);
  return e;
}

std::vector<const char*> paramPointers(const Params& params) {
  std::vector<const char*> values;
  values.reserve(params.size());
  for (const auto& p : params) values.push_back(p ? p->c_str() : nullptr);
  return values;
}

bool isOutage(const PgError& e) {
  const std::string& s = e.sqlstate;
  // Matches by prefix: 57P01 and 53300 count as outages, while 57014, a cancelled query, does not.
  return s.empty() || s.rfind("08", 0) == 0 || s.rfind("57P", 0) == 0 || s.rfind("53", 0) == 0;
}

bool isInternalFault(const PgError& e) {
  return e.sqlstate.rfind("XX", 0) == 0;
}

bool stillUsable(PGconn* conn) {
  if (PQstatus(conn) != CONNECTION_OK) return false;
  pollfd pfd{PQsocket(conn), POLLIN, 0};
  // Zero means nothing is waiting; readable input, a socket error and a failed poll all count as
  // unusable.
  return poll(&pfd, 1, 0) == 0;
}

DbResult<PgResult> exec(PGconn* conn, const std::string& sql, const Params& params) {
  auto values = paramPointers(params);
  PGresult* r = PQexecParams(conn, sql.c_str(), static_cast<int>(values.size()), nullptr,
                             values.data(), nullptr, nullptr, 0);
  const auto status = r != nullptr ? PQresultStatus(r) : PGRES_FATAL_ERROR;
  if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK) return PgResult(r);
  PgError e = pgErrorOf(r, conn);
  // The error holds copies of the result's strings, so the result can be freed now.
  PQclear(r);
  return e;
}

const std::string* PreparedStatements::find(const std::string& sql) {
  auto it = byText_.find(sql);
  if (it == byText_.end()) return nullptr;
  // splice moves the node without invalidating iterators, so the one stored in byText_ stays good.
  order_.splice(order_.begin(), order_, it->second);
  return &it->second->second;
}

void PreparedStatements::add(const std::string& sql, std::string name) {
  if (byText_.count(sql) != 0) return;
  order_.emplace_front(sql, std::move(name));
  byText_.emplace(sql, order_.begin());
}

std::vector<std::string> PreparedStatements::evict(std::size_t incoming,
                                                   const std::vector<std::string>& keep) {
  std::vector<std::string> names;
  auto it = order_.end();
  // Walks from the least recently used end. With capacity 128, 127 entries and 3 incoming, two go.
  // If the rest are all in keep, the walk stops at the front and the set may exceed its capacity.
  while (byText_.size() + incoming > capacity_ && it != order_.begin()) {
    --it;
    if (std::find(keep.begin(), keep.end(), it->first) != keep.end()) continue;
    names.push_back(std::move(it->second));
    // The map entry goes first, because its key is read from the list node erased next.
    byText_.erase(it->first);
    it = order_.erase(it);
  }
  return names;
}

void PreparedStatements::clear() {
  order_.clear();
  byText_.clear();
}

}  // namespace rivo::backend
