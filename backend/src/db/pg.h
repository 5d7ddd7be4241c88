#pragma once
// Thin RAII layer over libpq: results, errors, one statement, and the prepared statements of a
// connection. Pipelines of statements are in query_queue.h.
#include <cstddef>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <libpq-fe.h>

#include "rivo/result.h"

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

// What the data-access layer answers: the value, or the database's error.
template <typename T>
using DbResult = Result<T, PgError>;

using PgConnPtr = std::unique_ptr<PGconn, void (*)(PGconn*)>;

// The named server-side statements of one connection, keyed by their text. Parsing and planning
// cost more than running a short read, so a statement seen before is only bound and run. The least
// recently used one makes room when the set is full.
class PreparedStatements {
 public:
  explicit PreparedStatements(std::size_t capacity = 128) : capacity_(capacity) {}
  // The name under which `sql` is prepared, or null; counts as a use.
  const std::string* find(const std::string& sql);
  // A name never handed out before on this connection.
  std::string newName() { return "rivo_" + std::to_string(++issued_); }
  void add(const std::string& sql, std::string name);
  // Takes out the least recently used statements, except those in `keep`, until `incoming` more
  // fit; returns their names, which the caller deallocates on the server.
  std::vector<std::string> evict(std::size_t incoming, const std::vector<std::string>& keep);
  void clear();
  std::size_t size() const { return byText_.size(); }

 private:
  using Entry = std::pair<std::string, std::string>;  // text, name
  std::size_t capacity_;
  std::size_t issued_ = 0;
  std::list<Entry> order_;  // most recently used first
  std::unordered_map<std::string, std::list<Entry>::iterator> byText_;
};

// The database cannot be reached or is going away (no code, connection, resources, shutdown): the
// caller answers that it is unavailable, never with the database's own text.
bool isOutage(const PgError& e);
// A fault inside the database (XX000 and kin).
bool isInternalFault(const PgError& e);

// An idle connection receives nothing unless the server is going away (a restart ends every
// session with a message and closes the socket), so anything readable means it is not reusable.
// Costs no round trip.
bool stillUsable(PGconn* conn);

// Runs one statement with bound text parameters.
DbResult<PgResult> exec(PGconn* conn, const std::string& sql, const Params& params = {});

// The error of a failed result (or of the connection, without one).
PgError pgErrorOf(const PGresult* r, PGconn* conn);
// The parameters as libpq takes them (null for a NULL); they point into `params`.
std::vector<const char*> paramPointers(const Params& params);

}  // namespace rivo::backend
