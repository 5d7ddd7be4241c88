#include "database.h"

namespace rivo::jobs {

bool Database::connect() {
  conn_.reset(PQconnectdb(conninfo_.c_str()));
  return conn_ && PQstatus(conn_.get()) == CONNECTION_OK;
}

backend::PgOutcome<backend::PgResult> Database::exec(const std::string& sql,
                                                     const backend::Params& params) {
  if ((!conn_ || PQstatus(conn_.get()) != CONNECTION_OK) && !connect()) {
    return backend::PgError{"08006", conn_ ? PQerrorMessage(conn_.get()) : "no connection", "", ""};
  }
  // A statement whose connection broke is not repeated here (it may have committed); the next
  // call connects afresh.
  return backend::exec(conn_.get(), sql, params);
}

}  // namespace rivo::jobs
