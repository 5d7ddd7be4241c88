#include "pool.h"

namespace rivo::backend {

PgPool::Lease::~Lease() {
  if (pool_ != nullptr && conn_) pool_->release(std::move(conn_));
}

DbResult<PgPool::Lease> PgPool::acquire() {
  std::unique_lock lock(mutex_);
  freed_.wait(lock, [this] { return !idle_.empty() || open_ < size_; });
  while (!idle_.empty()) {
    auto conn = std::move(idle_.back());
    idle_.pop_back();
    if (stillUsable(conn->conn.get())) return Lease(this, std::move(conn));
    --open_;  // left over from a database that has restarted: replaced below
  }
  ++open_;
  lock.unlock();
  PgConnPtr conn(PQconnectdb(conninfo_.c_str()), &PQfinish);
  if (PQstatus(conn.get()) != CONNECTION_OK) {
    PgError e{"08001", PQerrorMessage(conn.get()), "", ""};
    std::lock_guard relock(mutex_);
    --open_;
    freed_.notify_one();
    return e;
  }
  return Lease(this, std::make_unique<PooledConnection>(std::move(conn)));
}

void PgPool::release(std::unique_ptr<PooledConnection> pooled) {
  std::lock_guard lock(mutex_);
  PGconn* conn = pooled->conn.get();
  if (PQstatus(conn) == CONNECTION_OK && PQtransactionStatus(conn) == PQTRANS_IDLE) {
    idle_.push_back(std::move(pooled));
  } else {
    --open_;  // broken or stuck: drop it, a new one opens on demand
  }
  freed_.notify_one();
}

}  // namespace rivo::backend
