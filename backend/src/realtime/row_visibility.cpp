#include "row_visibility.h"

#include <algorithm>
#include <iostream>

#include "query_queue.h"
#include "request_role_sql.h"
#include "rivo/names.h"
#include "sql_quote.h"

namespace rivo::backend {

namespace {

// Subscribers per round trip; keeps what is sent ahead of reading well below the socket buffers.
constexpr std::size_t kBatch = 64;

}  // namespace

std::vector<Readable> RowVisibility::readable(const std::string& table, const std::string& id,
                                              const std::vector<Caller>& who) {
  return check("SELECT 1 FROM public." + quoteIdent(table) + " t0 WHERE t0.\"id\" = $1", {id}, who);
}

std::vector<Readable> RowVisibility::readableOld(const std::string& table,
                                                 const std::string& oldRecord,
                                                 const std::vector<Caller>& who) {
  return check("SELECT 1 WHERE rivo_meta.old_row_visible($1, $2::jsonb) IS TRUE",
               {table, oldRecord}, who);
}

std::vector<Readable> RowVisibility::check(const std::string& sql, const Params& params,
                                           const std::vector<Caller>& who) {
  std::vector<Readable> out(who.size(), Readable::unknown);
  for (std::size_t from = 0; from < who.size(); from += kBatch) {
    const std::size_t to = std::min(who.size(), from + kBatch);
    Batch batch = checkBatch(sql, params, who, from, to, out);
    // A connection that broke on the way (the database restarted) is replaced and the batch
    // checked again, so that the change is not lost for these subscribers.
    if (batch == Batch::broke) batch = checkBatch(sql, params, who, from, to, out);
    if (batch != Batch::answered) break;
  }
  return out;
}

RowVisibility::Batch RowVisibility::checkBatch(const std::string& sql, const Params& params,
                                               const std::vector<Caller>& who, std::size_t from,
                                               std::size_t to, std::vector<Readable>& out) {
  PGconn* conn = connection_.ensure();
  if (conn == nullptr) {
    std::cerr << "realtime: cannot connect for visibility checks\n";
    connection_.reset();
    return Batch::noConnection;
  }
  // The role, claims and read-only setting of one subscriber (as for REST reads), then the check.
  const std::string setup = requestRoleSetupSql(true);
  QueryQueue queue;
  for (std::size_t i = from; i < to; ++i) {
    queue.push({{setup, {who[i].sessionId, who[i].role, who[i].claims.dump()}}, {sql, params}});
  }
  const auto outcomes = queue.run(conn, &connection_.statements());
  // A connection that broke or went away leaves the answer unknown. A failed setup (the session
  // has ended) or check (its table is gone) is no.
  const bool alive = connection_.open();
  const auto undecided = [alive](const PgError& e) {
    return e.sqlstate.rfind("08", 0) == 0 || (!alive && isOutage(e));
  };
  bool broken = !alive;
  for (std::size_t i = from; i < to; ++i) {
    const PipelineOutcome& o = outcomes[i - from];
    if (o.error && undecided(*o.error)) {
      broken = true;
    } else {
      const bool shown =
          !o.error && o.results.size() == 2 && o.results[0].rows() == 1 && o.results[1].rows() == 1;
      out[i] = shown ? Readable::yes : Readable::no;
    }
  }
  if (broken) {
    // A connection in an unknown state is not reused; the next change opens a new one.
    std::cerr << "realtime: visibility check failed: " << connection_.lastError() << "\n";
    connection_.reset();
    return Batch::broke;
  }
  return Batch::answered;
}

}  // namespace rivo::backend
