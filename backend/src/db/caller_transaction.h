#pragma once
// The caller's transaction: the role, claims and session check first, then the caller's
// statements, all in one pipelined round trip on a pooled connection, as statements prepared once
// per connection.
#include <cstdint>
#include <vector>

#include "caller.h"
#include "pg.h"
#include "pool.h"

namespace rivo::backend {

// The statement timeouts of a transaction (milliseconds): read-only ones are held shorter.
struct TransactionLimits {
  std::int64_t readTimeoutMs = 5000;
  std::int64_t statementTimeoutMs = 30000;
};

class CallerTransactions {
 public:
  explicit CallerTransactions(PgPool& pool, TransactionLimits limits = {})
      : pool_(pool), limits_(limits) {}

  // The results of the caller's statements, or the first failure (all rolled back). An ended
  // session is "JWT session has ended" (28000) and none of the statements runs.
  DbResult<std::vector<PgResult>> run(const Caller& caller, bool readOnly,
                                      const std::vector<Statement>& statements);

 private:
  PgPool& pool_;
  TransactionLimits limits_;
};

}  // namespace rivo::backend
