#include "row_visibility.h"

#include <algorithm>
#include <array>
#include <iostream>

#include "request_role_sql.h"
#include "rivo/names.h"
#include "sql_quote.h"

namespace rivo::backend {

namespace {

// The role, claims and read-only setting of one subscriber (as for REST reads).
constexpr const char* kSetupStatement = "rivo_realtime_setup";
constexpr const char* kOldRowStatement = "rivo_realtime_old_row";
// Subscribers per round trip; keeps what is sent ahead of reading well below the socket buffers.
constexpr std::size_t kBatch = 64;

std::string checkStatement(const std::string& table) {
  return "rivo_realtime_check_" + table;
}

// The next result of a pipeline with the NULL that ends it; a sync point has no NULL after it.
struct Answer {
  ExecStatusType status = PGRES_FATAL_ERROR;
  int rows = 0;
  bool present = false;
};
Answer nextAnswer(PGconn* conn) {
  Answer a;
  PGresult* r = PQgetResult(conn);
  if (r == nullptr) return a;
  a.present = true;
  a.status = PQresultStatus(r);
  a.rows = a.status == PGRES_TUPLES_OK ? PQntuples(r) : 0;
  PQclear(r);
  if (a.status != PGRES_PIPELINE_SYNC) {
    while (PGresult* rest = PQgetResult(conn)) PQclear(rest);
  }
  return a;
}

}  // namespace

bool RowVisibility::connected() {
  const bool open = connection_.ensure() != nullptr;
  if (open && preparedOn_ == connection_.generation()) return true;
  prepared_.clear();
  preparedOn_ = connection_.generation();
  if (!open) {
    std::cerr << "realtime: cannot connect for visibility checks\n";
    connection_.reset();
    return false;
  }
  bool ok = prepare(kSetupStatement, requestRoleSetupSql(true), 3) &&
            prepare(kOldRowStatement,
                    "SELECT 1 WHERE rivo_meta.old_row_visible($1, $2::jsonb) IS TRUE", 2);
  // The checks prepared on the connection this one replaces. One that no longer prepares (its
  // table is gone) answers "no" when used; it does not make the connection unusable.
  const auto known = known_;
  for (const auto& [name, statement] : known) {
    if (ok) prepare(name, statement.first, statement.second);
  }
  if (!ok || !connection_.open()) {
    connection_.reset();
    return false;
  }
  return true;
}

bool RowVisibility::prepare(const std::string& name, const std::string& sql, int params) {
  if (prepared_.count(name) != 0) return true;
  known_[name] = {sql, params};
  PGresult* r = PQprepare(connection_.get(), name.c_str(), sql.c_str(), params, nullptr);
  const bool ok = r != nullptr && PQresultStatus(r) == PGRES_COMMAND_OK;
  PQclear(r);
  if (ok) {
    prepared_.insert(name);
  } else {
    std::cerr << "realtime: cannot prepare visibility checks\n";
  }
  return ok;
}

// Answers for subscribers that could not be checked: unknown if the connection is gone (ask
// again later), no if the database refused the check itself.
std::vector<Readable> RowVisibility::unanswered(std::size_t count) const {
  const bool alive = connection_.open();
  return std::vector<Readable>(count, alive ? Readable::no : Readable::unknown);
}

std::vector<Readable> RowVisibility::readable(const std::string& table, const std::string& id,
                                              const std::vector<Caller>& who) {
  if (who.empty() || !connected()) return unanswered(who.size());
  const std::string name = checkStatement(table);
  if (!prepare(name, "SELECT 1 FROM public." + quoteIdent(table) + " t0 WHERE t0.\"id\" = $1", 1))
    return unanswered(who.size());
  return check(name, {id}, who);
}

std::vector<Readable> RowVisibility::readableOld(const std::string& table,
                                                 const std::string& oldRecord,
                                                 const std::vector<Caller>& who) {
  if (who.empty() || !connected()) return unanswered(who.size());
  return check(kOldRowStatement, {table, oldRecord}, who);
}

std::vector<Readable> RowVisibility::check(const std::string& statement,
                                           const std::vector<std::string>& params,
                                           const std::vector<Caller>& who) {
  std::vector<Readable> out(who.size(), Readable::unknown);
  for (std::size_t from = 0; from < who.size() && connection_.open(); from += kBatch) {
    checkBatch(statement, params, who, from, std::min(who.size(), from + kBatch), out);
    // A connection that broke on the way (the database restarted) is replaced and the batch
    // checked again, so that the change is not lost for these subscribers.
    if (!connection_.open() && connected()) {
      checkBatch(statement, params, who, from, std::min(who.size(), from + kBatch), out);
    }
  }
  return out;
}

void RowVisibility::checkBatch(const std::string& statement, const std::vector<std::string>& params,
                               const std::vector<Caller>& who, std::size_t from, std::size_t to,
                               std::vector<Readable>& out) {
  PGconn* conn = connection_.get();
  if (PQenterPipelineMode(conn) != 1) {
    connection_.reset();
    return;
  }
  std::vector<const char*> values;
  for (const auto& p : params) values.push_back(p.c_str());
  bool sent = true;
  for (std::size_t i = from; i < to && sent; ++i) {
    const std::string claims = who[i].claims.dump();
    const std::array<const char*, 3> setup{who[i].sessionId.c_str(), who[i].role.c_str(),
                                           claims.c_str()};
    sent = PQsendQueryPrepared(conn, kSetupStatement, 3, setup.data(), nullptr, nullptr, 0) == 1 &&
           PQsendQueryPrepared(conn, statement.c_str(), static_cast<int>(values.size()),
                               values.data(), nullptr, nullptr, 0) == 1 &&
           PQpipelineSync(conn) == 1;
  }
  bool broken = !sent;
  for (std::size_t i = from; i < to && !broken; ++i) {
    const Answer setup = nextAnswer(conn);
    const Answer seen = nextAnswer(conn);
    const Answer sync = nextAnswer(conn);
    broken = !setup.present || !seen.present || sync.status != PGRES_PIPELINE_SYNC;
    // A broken connection leaves the answer unknown. A failed setup (the session has ended)
    // skipped the check: the answer is no.
    if (broken) break;
    const bool shown = setup.status == PGRES_TUPLES_OK && setup.rows == 1 &&
                       seen.status == PGRES_TUPLES_OK && seen.rows == 1;
    out[i] = shown ? Readable::yes : Readable::no;
  }
  if (broken || PQexitPipelineMode(conn) != 1) {
    // A connection in an unknown state is not reused; the next change opens a new one.
    std::cerr << "realtime: visibility check failed: " << PQerrorMessage(conn) << "\n";
    connection_.reset();
  }
}

}  // namespace rivo::backend
