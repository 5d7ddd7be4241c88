/*
 * Runs SQL over libpq, singly or as a pipeline, and shares a bounded set of connections between
 * threads. Failures come back as PgError values, built while the result they read from still
 * exists. acquire hands out a Lease whose destructor gives the connection back through release,
 * which keeps it only if it is healthy and outside a transaction.
 */
#include "pg.h"

namespace rivo::backend {
namespace {

std::string field(const PGresult* r, int code) {
  const char* v = PQresultErrorField(r, code);
  return v == nullptr ? std::string() : std::string(v);
}

PgError errorOf(const PGresult* r, PGconn* conn) {
  if (r == nullptr) return PgError{"08006", PQerrorMessage(conn), "", ""};
  PgError e{field(r, PG_DIAG_SQLSTATE), field(r, PG_DIAG_MESSAGE_PRIMARY),
            field(r, PG_DIAG_MESSAGE_DETAIL), field(r, PG_DIAG_MESSAGE_HINT)};
  if (e.message.empty()) e.message = PQresultErrorMessage(r);
  return e;
}

// The pointers borrow from params, which must stay unchanged until the call that uses them
// returns; an empty optional becomes SQL NULL.
std::vector<const char*> pointers(const Params& params) {
  std::vector<const char*> values;
  values.reserve(params.size());
  for (const auto& p : params) values.push_back(p ? p->c_str() : nullptr);
  return values;
}

void rollbackIfOpen(PGconn* conn) {
  if (PQtransactionStatus(conn) != PQTRANS_IDLE) PQclear(PQexec(conn, "ROLLBACK"));
}

}  // namespace

PgOutcome<PgResult> exec(PGconn* conn, const std::string& sql, const Params& params) {
  auto values = pointers(params);
  PGresult* r = PQexecParams(conn, sql.c_str(), static_cast<int>(values.size()), nullptr,
                             values.data(), nullptr, nullptr, 0);
  // libpq returns null when it cannot even build a result, so that counts as a fatal error;
  // errorOf then reads the connection's message.
  const auto status = r != nullptr ? PQresultStatus(r) : PGRES_FATAL_ERROR;
  if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK) return PgResult(r);
  PgError e = errorOf(r, conn);
  PQclear(r);
  return e;
}

PipelineOutcome runPipeline(PGconn* conn, const std::vector<Statement>& statements) {
  if (PQenterPipelineMode(conn) != 1) return {{}, PgError{"08000", PQerrorMessage(conn), "", ""}};
  for (const auto& st : statements) {
    auto values = pointers(st.params);
    if (PQsendQueryParams(conn, st.sql.c_str(), static_cast<int>(values.size()), nullptr,
                          values.data(), nullptr, nullptr, 0) != 1) {
      PgError e{"08000", PQerrorMessage(conn), "", ""};
      PQexitPipelineMode(conn);
      return {{}, e};
    }
  }
  // The statements run as one transaction up to this sync point, which commits them or, after a
  // failure, ends the skipping.
  PQpipelineSync(conn);
  std::vector<PgResult> results;
  std::optional<PgError> failure;
  for (std::size_t i = 0; i < statements.size(); ++i) {
    PGresult* r = PQgetResult(conn);
    if (r == nullptr) {
      failure = PgError{"08006", PQerrorMessage(conn), "", ""};
      break;
    }
    const auto status = PQresultStatus(r);
    // Only the first failure is kept; the statements after it report PGRES_PIPELINE_ABORTED and
    // add no result.
    if (status == PGRES_FATAL_ERROR && !failure) failure = errorOf(r, conn);
    if (status == PGRES_FATAL_ERROR || status == PGRES_PIPELINE_ABORTED) {
      PQclear(r);
    } else {
      results.emplace_back(r);
    }
    PGresult* end = PQgetResult(conn);  // NULL closes each statement's results
    while (end != nullptr) {
      PQclear(end);
      end = PQgetResult(conn);
    }
  }
  // Drain to the sync point.
  while (PGresult* r = PQgetResult(conn)) {
    const bool sync = PQresultStatus(r) == PGRES_PIPELINE_SYNC;
    PQclear(r);
    if (sync) break;
  }
  PQexitPipelineMode(conn);
  if (failure) rollbackIfOpen(conn);
  return {std::move(results), failure};
}

PgPool::Lease::~Lease() {
  // A moved-from lease has a null conn_ and gives nothing back.
  if (pool_ != nullptr && conn_) pool_->release(std::move(conn_));
}

std::variant<PgPool::Lease, PgError> PgPool::acquire() {
  std::unique_lock lock(mutex_);
  freed_.wait(lock, [this] { return !idle_.empty() || open_ < size_; });
  if (!idle_.empty()) {
    PgConnPtr conn = std::move(idle_.back());
    idle_.pop_back();
    return Lease(this, std::move(conn));
  }
  // The slot is taken under the lock, then connecting runs without it, so that a slow connect does
  // not block the others.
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
  return Lease(this, std::move(conn));
}

void PgPool::release(PgConnPtr conn) {
  std::lock_guard lock(mutex_);
  if (PQstatus(conn.get()) == CONNECTION_OK && PQtransactionStatus(conn.get()) == PQTRANS_IDLE) {
    idle_.push_back(std::move(conn));
  } else {
    --open_;  // broken or stuck: drop it, a new one opens on demand
  }
  // Needed in both cases: a waiter can use either the idle connection or the freed slot.
  freed_.notify_one();
}

}  // namespace rivo::backend
