#include "pg.h"

#include <poll.h>

#include <algorithm>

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

bool isOutage(const PgError& e) {
  const std::string& s = e.sqlstate;
  return s.empty() || s.rfind("08", 0) == 0 || s.rfind("57P", 0) == 0 || s.rfind("53", 0) == 0;
}

bool isInternalFault(const PgError& e) {
  return e.sqlstate.rfind("XX", 0) == 0;
}

bool stillUsable(PGconn* conn) {
  if (PQstatus(conn) != CONNECTION_OK) return false;
  pollfd pfd{PQsocket(conn), POLLIN, 0};
  return poll(&pfd, 1, 0) == 0;
}

DbResult<PgResult> exec(PGconn* conn, const std::string& sql, const Params& params) {
  auto values = pointers(params);
  PGresult* r = PQexecParams(conn, sql.c_str(), static_cast<int>(values.size()), nullptr,
                             values.data(), nullptr, nullptr, 0);
  const auto status = r != nullptr ? PQresultStatus(r) : PGRES_FATAL_ERROR;
  if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK) return PgResult(r);
  PgError e = errorOf(r, conn);
  PQclear(r);
  return e;
}

const std::string* PreparedStatements::find(const std::string& sql) {
  auto it = byText_.find(sql);
  if (it == byText_.end()) return nullptr;
  order_.splice(order_.begin(), order_, it->second);
  return &it->second->second;
}

void PreparedStatements::add(const std::string& sql, std::string name) {
  if (byText_.count(sql) != 0) return;
  order_.emplace_front(sql, std::move(name));
  byText_.emplace(sql, order_.begin());
}

std::vector<std::string> PreparedStatements::evict(std::size_t incoming,
                                                   const std::vector<std::string>& keep) {
  std::vector<std::string> names;
  auto it = order_.end();
  while (byText_.size() + incoming > capacity_ && it != order_.begin()) {
    --it;
    if (std::find(keep.begin(), keep.end(), it->first) != keep.end()) continue;
    names.push_back(std::move(it->second));
    byText_.erase(it->first);
    it = order_.erase(it);
  }
  return names;
}

void PreparedStatements::clear() {
  order_.clear();
  byText_.clear();
}

namespace {

// What each queued protocol step answers, in order.
struct Step {
  const Statement* statement;  // the caller's statement that this step belongs to
  std::string preparedName;    // non-empty: the step prepares `statement` under this name
};

bool sendAll(PGconn* conn, const std::vector<Statement>& statements, PreparedStatements* prepared,
             std::vector<Step>& steps) {
  for (const auto& st : statements) {
    auto values = pointers(st.params);
    const int count = static_cast<int>(values.size());
    if (prepared == nullptr) {
      steps.push_back({&st, ""});
      if (PQsendQueryParams(conn, st.sql.c_str(), count, nullptr, values.data(), nullptr, nullptr,
                            0) != 1)
        return false;
      continue;
    }
    const std::string* known = prepared->find(st.sql);
    std::string name;
    if (known != nullptr) {
      name = *known;
    } else {
      // The same text twice in one pipeline is prepared once.
      for (const auto& s : steps) {
        if (!s.preparedName.empty() && s.statement->sql == st.sql) name = s.preparedName;
      }
      if (name.empty()) {
        name = prepared->newName();
        steps.push_back({&st, name});
        if (PQsendPrepare(conn, name.c_str(), st.sql.c_str(), count, nullptr) != 1) return false;
      }
    }
    steps.push_back({&st, ""});
    if (PQsendQueryPrepared(conn, name.c_str(), count, values.data(), nullptr, nullptr, 0) != 1)
      return false;
  }
  return true;
}

// Makes room for the statements of this pipeline that are not prepared yet.
std::optional<PgError> makeRoom(PGconn* conn, const std::vector<Statement>& statements,
                                PreparedStatements& prepared) {
  std::vector<std::string> texts;
  std::size_t incoming = 0;
  for (const auto& st : statements) {
    if (std::find(texts.begin(), texts.end(), st.sql) != texts.end()) continue;
    texts.push_back(st.sql);
    if (prepared.find(st.sql) == nullptr) ++incoming;
  }
  for (const auto& name : prepared.evict(incoming, texts)) {
    auto out = exec(conn, "DEALLOCATE \"" + name + "\"");
    if (!out) return out.error();
  }
  return std::nullopt;
}

PipelineOutcome runOnce(PGconn* conn, const std::vector<Statement>& statements,
                        PreparedStatements* prepared) {
  if (prepared != nullptr) {
    if (auto e = makeRoom(conn, statements, *prepared)) return {{}, *e};
  }
  if (PQenterPipelineMode(conn) != 1) return {{}, PgError{"08000", PQerrorMessage(conn), "", ""}};
  std::vector<Step> steps;
  steps.reserve(statements.size() * 2);
  if (!sendAll(conn, statements, prepared, steps)) {
    PgError e{"08000", PQerrorMessage(conn), "", ""};
    PQexitPipelineMode(conn);
    return {{}, e};
  }
  PQpipelineSync(conn);
  std::vector<PgResult> results;
  std::optional<PgError> failure;
  for (const auto& step : steps) {
    PGresult* r = PQgetResult(conn);
    if (r == nullptr) {
      failure = PgError{"08006", PQerrorMessage(conn), "", ""};
      break;
    }
    const auto status = PQresultStatus(r);
    if (status == PGRES_FATAL_ERROR && !failure) failure = errorOf(r, conn);
    if (!step.preparedName.empty()) {
      // A statement prepared by a step that failed or was skipped does not exist.
      if (status == PGRES_COMMAND_OK) prepared->add(step.statement->sql, step.preparedName);
      PQclear(r);
    } else if (status == PGRES_FATAL_ERROR || status == PGRES_PIPELINE_ABORTED) {
      PQclear(r);
    } else {
      results.emplace_back(r);
    }
    PGresult* end = PQgetResult(conn);  // NULL closes each step's results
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

// A prepared statement whose tables or functions were replaced may no longer fit its result shape.
bool isStalePlan(const std::optional<PgError>& e) {
  return e && e->sqlstate == "0A000" && e->message.find("cached plan") != std::string::npos;
}

}  // namespace

PipelineOutcome runPipeline(PGconn* conn, const std::vector<Statement>& statements,
                            PreparedStatements* prepared) {
  auto out = runOnce(conn, statements, prepared);
  if (prepared != nullptr && isStalePlan(out.error)) {
    // Nothing ran: start over with freshly prepared statements.
    prepared->clear();
    auto dropped = exec(conn, "DEALLOCATE ALL");
    if (!dropped) return {{}, dropped.error()};
    out = runOnce(conn, statements, prepared);
  }
  return out;
}

}  // namespace rivo::backend
