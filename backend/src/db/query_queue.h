#pragma once
// Many transactions in one round trip, as a queue: each is a list of statements that runs as one
// implicit transaction up to its own sync point, so a failure skips and rolls back only the rest
// of its own transaction. With a connection's prepared statements, every statement runs as a
// named statement, prepared within the same round trip the first time its text is seen.
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "pg.h"

namespace rivo::backend {

struct PipelineOutcome {
  std::vector<PgResult> results;  // of the statements that ran, in order
  // The first failure; later statements of the transaction were skipped, all of it rolled back.
  // A connection that broke fails every transaction it did not answer (08006).
  std::optional<PgError> error;
};

class QueryQueue {
 public:
  // Adds one transaction; returns its place among the outcomes.
  std::size_t push(std::vector<Statement> statements);
  std::size_t size() const { return transactions_.size(); }

  // One outcome per transaction, in order. Everything is sent before anything is read: the
  // caller keeps a queue small enough for the socket buffers (a few hundred statements).
  std::vector<PipelineOutcome> run(PGconn* conn, PreparedStatements* prepared = nullptr) const;

 private:
  std::vector<std::vector<Statement>> transactions_;
};

// One transaction of `statements` in one round trip (a queue of one).
PipelineOutcome runPipeline(PGconn* conn, const std::vector<Statement>& statements,
                            PreparedStatements* prepared = nullptr);

}  // namespace rivo::backend
