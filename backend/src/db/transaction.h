#pragma once
// One explicit transaction on a pooled connection, for work that decides between its statements
// (the account service): rolled back unless committed, so that an early answer or a failure on
// any path leaves nothing half-written. The connection goes back to the pool with it.
#include <string>

#include "pg.h"
#include "pool.h"

namespace rivo::backend {

class Transaction {
 public:
  // A connection from the pool with BEGIN run on it.
  static DbResult<Transaction> begin(PgPool& pool);
  Transaction(Transaction&& other) noexcept;
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  Transaction& operator=(Transaction&&) = delete;
  ~Transaction();

  DbResult<PgResult> exec(const std::string& sql, const Params& params = {});
  // A failed commit leaves the transaction to the rollback.
  DbResult<Unit> commit();

 private:
  explicit Transaction(PgPool::Lease lease) : lease_(std::move(lease)) {}
  PgPool::Lease lease_;
  bool open_ = true;
};

}  // namespace rivo::backend
