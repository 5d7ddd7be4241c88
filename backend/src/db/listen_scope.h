#pragma once
// LISTEN as a scope: a connection of its own that listens on one channel from construction until
// it is destroyed (closing the connection ends the LISTEN). The database may go away meanwhile;
// the owner sees it through `wait` and opens a new scope.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "pg.h"

namespace rivo::backend {

class ListenScope {
 public:
  ListenScope(const std::string& conninfo, const std::string& channel);
  ListenScope(const ListenScope&) = delete;
  ListenScope& operator=(const ListenScope&) = delete;

  // Whether the connection is open and listening.
  bool listening() const { return listening_; }
  const std::string& error() const { return error_; }
  // Waits at most `timeout` for announcements and returns their payloads (none when the time ran
  // out), or nothing when the connection broke.
  std::optional<std::vector<std::string>> wait(std::chrono::milliseconds timeout);
  // The connection, for statements between waits (announcements that arrive meanwhile are kept).
  PGconn* connection() const { return conn_.get(); }

 private:
  PgConnPtr conn_{nullptr, &PQfinish};
  bool listening_ = false;
  std::string error_;
};

}  // namespace rivo::backend
