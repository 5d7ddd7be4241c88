/*
 * Keeps one connection alive on demand: exec goes through ensure, which checks the connection
 * before each use.
 */
#include "connection.h"

namespace rivo::backend {

PGconn* PgConnection::ensure() {
  if (conn_ && stillUsable(conn_.get())) return conn_.get();
  statements_.clear();
  conn_.reset(PQconnectdb(conninfo_.c_str()));
  ++generation_;
  // A failed connection stays in conn_, so lastError can still report why; the next ensure
  // replaces it.
  return PQstatus(conn_.get()) == CONNECTION_OK ? conn_.get() : nullptr;
}

void PgConnection::reset() {
  statements_.clear();
  conn_.reset();
}

std::string PgConnection::lastError() const {
  return conn_ ? PQerrorMessage(conn_.get()) : "no connection";
}

DbResult<PgResult> PgConnection::exec(const std::string& sql, const Params& params) {
  PGconn* conn = ensure();
  if (conn == nullptr) return PgError{"08006", lastError(), "", ""};
  return backend::exec(conn, sql, params);
}

}  // namespace rivo::backend
