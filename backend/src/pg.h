#pragma once
// Thin RAII layer over libpq: results, errors, one pooled connection per request.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <libpq-fe.h>

namespace rivo::backend {

struct PgError {
  std::string sqlstate;
  std::string message;
  std::string detail;
  std::string hint;
};

class PgResult {
 public:
  explicit PgResult(PGresult* r) : r_(r, &PQclear) {}
  int rows() const { return PQntuples(r_.get()); }
  bool isNull(int row, int col) const { return PQgetisnull(r_.get(), row, col) != 0; }
  std::string text(int row, int col) const {
    return std::string(PQgetvalue(r_.get(), row, col),
                       static_cast<std::size_t>(PQgetlength(r_.get(), row, col)));
  }
  std::optional<std::string> optText(int row, int col) const {
    if (isNull(row, col)) return std::nullopt;
    return text(row, col);
  }

 private:
  std::unique_ptr<PGresult, void (*)(PGresult*)> r_;
};

using Params = std::vector<std::optional<std::string>>;

struct Statement {
  std::string sql;
  Params params;
};

template <typename T>
using PgOutcome = std::variant<T, PgError>;

using PgConnPtr = std::unique_ptr<PGconn, void (*)(PGconn*)>;

// Runs one statement with bound text parameters.
PgOutcome<PgResult> exec(PGconn* conn, const std::string& sql, const Params& params = {});
struct PipelineOutcome {
  std::vector<PgResult> results;  // of the statements that ran, in order
  std::optional<PgError>
      error;  // the first failure; later statements were skipped, all rolled back
};

// Runs the statements in order within one round trip as one implicit transaction.
PipelineOutcome runPipeline(PGconn* conn, const std::vector<Statement>& statements);

class PgPool {
 public:
  PgPool(std::string conninfo, std::size_t size) : conninfo_(std::move(conninfo)), size_(size) {}

  class Lease {
   public:
    Lease(PgPool* pool, PgConnPtr conn) : pool_(pool), conn_(std::move(conn)) {}
    Lease(Lease&&) = default;
    Lease& operator=(Lease&&) = delete;
    ~Lease();
    PGconn* get() const { return conn_.get(); }

   private:
    PgPool* pool_;
    PgConnPtr conn_;
  };

  // Waits for a free connection; opens one when fewer than `size` exist. Empty on connect failure.
  std::variant<Lease, PgError> acquire();

 private:
  void release(PgConnPtr conn);

  std::string conninfo_;
  std::size_t size_;
  std::mutex mutex_;
  std::condition_variable freed_;
  std::vector<PgConnPtr> idle_;
  std::size_t open_ = 0;
};

}  // namespace rivo::backend
