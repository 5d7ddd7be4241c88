/*
 * Each statement goes to the one leased connection, and a single flag, cleared by a successful
 * COMMIT or by a move, decides whether destruction sends ROLLBACK.
 */
#include "transaction.h"

#include <utility>

namespace rivo::backend {

DbResult<Transaction> Transaction::begin(PgPool& pool) {
  RIVO_TRY_ASSIGN(auto lease, pool.acquire());
  Transaction tx(std::move(lease));
  // The flag is already set here, so a failed BEGIN is also followed by ROLLBACK.
  RIVO_TRY(tx.exec("BEGIN"));
  return tx;
}

Transaction::Transaction(Transaction&& other) noexcept
    : lease_(std::move(other.lease_)), open_(std::exchange(other.open_, false)) {}

Transaction::~Transaction() {
  if (open_) PQclear(PQexec(lease_.get(), "ROLLBACK"));
}

DbResult<PgResult> Transaction::exec(const std::string& sql, const Params& params) {
  return backend::exec(lease_.get(), sql, params);
}

DbResult<Unit> Transaction::commit() {
  RIVO_TRY(exec("COMMIT"));
  open_ = false;
  return Unit{};
}

}  // namespace rivo::backend
