#pragma once
// One connection of its own (a listener, a checker, the job runner), opened on first use and
// opened again when the database has gone away.
#include <cstddef>
#include <string>

#include "pg.h"

namespace rivo::backend {

class PgConnection {
 public:
  explicit PgConnection(std::string conninfo) : conninfo_(std::move(conninfo)) {}

  // The open connection, or null when the database cannot be reached now. A connection that is no
  // longer usable is replaced, so the statements prepared on it are forgotten.
  PGconn* ensure();
  // Drops the connection, as when it is in an unknown state; the next use opens a new one.
  void reset();
  bool open() const { return conn_ && PQstatus(conn_.get()) == CONNECTION_OK; }
  PGconn* get() const { return conn_.get(); }
  PreparedStatements& statements() { return statements_; }
  // Counts the connections opened: a change means that what was prepared before is gone.
  std::size_t generation() const { return generation_; }
  // The last error libpq reported on this connection (or that it could not connect).
  std::string lastError() const;

  // One statement; a statement whose connection broke is not repeated (it may have committed),
  // the next call connects afresh.
  DbResult<PgResult> exec(const std::string& sql, const Params& params = {});

 private:
  std::string conninfo_;
  PgConnPtr conn_{nullptr, &PQfinish};
  PreparedStatements statements_;
  std::size_t generation_ = 0;
};

}  // namespace rivo::backend
