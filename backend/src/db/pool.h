#pragma once
// The gateway's pooled connections: a request leases one and gives it back when done.
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "pg.h"

namespace rivo::backend {

// A pooled connection and what has been prepared on it.
struct PooledConnection {
  explicit PooledConnection(PgConnPtr c) : conn(std::move(c)) {}
  PgConnPtr conn;
  PreparedStatements statements;
};

class PgPool {
 public:
  PgPool(std::string conninfo, std::size_t size) : conninfo_(std::move(conninfo)), size_(size) {}

  class Lease {
   public:
    Lease(PgPool* pool, std::unique_ptr<PooledConnection> conn)
        : pool_(pool), conn_(std::move(conn)) {}
    Lease(Lease&&) = default;
    Lease& operator=(Lease&&) = delete;
    ~Lease();
    PGconn* get() const { return conn_->conn.get(); }
    PreparedStatements& statements() const { return conn_->statements; }

   private:
    PgPool* pool_;
    std::unique_ptr<PooledConnection> conn_;
  };

  // Waits for a free connection; opens one when fewer than `size` exist. An idle connection that
  // is no longer usable (the database restarted) is replaced. The error when none could be opened.
  DbResult<Lease> acquire();

 private:
  void release(std::unique_ptr<PooledConnection> conn);

  std::string conninfo_;
  std::size_t size_;
  std::mutex mutex_;
  std::condition_variable freed_;
  std::vector<std::unique_ptr<PooledConnection>> idle_;
  std::size_t open_ = 0;
};

}  // namespace rivo::backend
