#pragma once
// The runner's one connection to the database (its own role, which may call the mail_private
// functions and nothing else); reconnects when the connection was lost.
#include <string>

#include "pg.h"

namespace rivo::jobs {

class Database {
 public:
  explicit Database(std::string conninfo) : conninfo_(std::move(conninfo)) {}
  backend::PgOutcome<backend::PgResult> exec(const std::string& sql,
                                             const backend::Params& params = {});

 private:
  bool connect();
  std::string conninfo_;
  backend::PgConnPtr conn_{nullptr, &PQfinish};
};

}  // namespace rivo::jobs
